import { useState } from "react";
import { setPref } from "../foundation/services/prefs";
import type { Notice } from "./notice";

export type NotifyPermission = NotificationPermission | "unsupported";

function systemPermission(): NotifyPermission {
  return typeof Notification === "undefined" ? "unsupported" : Notification.permission;
}

/** The system notification permission, read at opening and changed only by asking. */
export function useNotifyPermission(onNotice: Notice) {
  const [notifyPermission, setNotifyPermission] = useState<NotifyPermission>(systemPermission);

  async function requestNotifyPermission() {
    if (typeof Notification === "undefined") {
      onNotice("Эта сборка не поддерживает системные уведомления", true);
      return;
    }
    let answer: NotificationPermission;
    try {
      answer = await Notification.requestPermission();
    } catch {
      answer = Notification.permission;
    }
    setNotifyPermission(answer);
    if (answer === "granted") {
      setPref("desktopNotifications", true);
      onNotice("Уведомления включены");
    } else {
      onNotice("Система не выдала разрешение на уведомления", true);
    }
  }

  return { notifyPermission, requestNotifyPermission };
}
