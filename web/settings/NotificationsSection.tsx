import { inShell } from "../foundation/services/shell";
import { Card } from "./Card";
import { refusedNotificationsHint } from "./platform";
import { PrefSwitchRow } from "./PrefSwitchRow";
import { SettingRow } from "./SettingRow";
import type { NotifyPermission } from "./useNotifyPermission";

interface NotificationsSectionProps {
  notifyPermission: NotifyPermission;
  requestNotifyPermission: () => void;
}

export function NotificationsSection({ notifyPermission, requestNotifyPermission }: NotificationsSectionProps) {
  const hint =
    notifyPermission === "denied"
      ? refusedNotificationsHint(inShell, navigator.userAgent)
      : "Всплывают, когда окно свёрнуто или не в фокусе.";
  return (
    <>
      <Card title="Системные уведомления">
        {notifyPermission === "granted" ? (
          <PrefSwitchRow
            title="Показывать уведомления"
            hint={hint}
            field="desktopNotifications"
            label="Системные уведомления"
          />
        ) : (
          <SettingRow title="Показывать уведомления" hint={hint}>
            <button
              type="button"
              className="mini-btn ghost"
              disabled={notifyPermission === "unsupported"}
              onClick={requestNotifyPermission}
            >
              {notifyPermission === "unsupported" ? "Недоступно" : "Разрешить"}
            </button>
          </SettingRow>
        )}
        <PrefSwitchRow
          title="Показывать текст сообщения"
          hint="Выключите — в уведомлении будет только имя отправителя."
          field="notificationPreview"
          label="Текст в уведомлении"
        />
      </Card>
      <Card title="Когда предупреждать" hint="Как это звучит — на вкладке «Звук».">
        <PrefSwitchRow
          title="Звук в открытом чате"
          hint="Пикать, даже когда переписка уже на экране."
          field="messageSoundInActiveChat"
        />
        <PrefSwitchRow
          title="Звонить, когда окно активно"
          hint="Иначе рингтон звучит только в фоне."
          field="ringWhenFocused"
          label="Звонить когда окно активно"
        />
      </Card>
    </>
  );
}
