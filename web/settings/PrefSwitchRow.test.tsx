// Every preference switch of the sections edits its own field at once.
import { act, fireEvent, render, screen } from "@testing-library/react";
import type { ComponentType } from "react";
import { describe, expect, it } from "vitest";
import { getPrefs, setPref } from "../foundation/services/prefs";
import { AppearanceSection } from "./AppearanceSection";
import { CallsSection } from "./CallsSection";
import { ChatSection } from "./ChatSection";
import { NotificationsSection } from "./NotificationsSection";
import type { BooleanPref } from "./PrefSwitchRow";
import { PrivacySection } from "./PrivacySection";
import { StartupSection } from "./StartupSection";
import { freshPage } from "./page.fixture";

freshPage();

const Notifications = () => <NotificationsSection notifyPermission="granted" requestNotifyPermission={() => {}} />;
const Calls = () => <CallsSection devices={[]} />;
const Startup = () => <StartupSection autostartOn={false} autostartBusy={false} toggleAutostart={() => {}} />;

const SWITCHES: [string, string, BooleanPref, ComponentType][] = [
  ["privacy", "Показывать печатает", "showTyping", PrivacySection],
  ["privacy", "Отметки о прочтении", "sendReadReceipts", PrivacySection],
  ["privacy", "Автозагрузка картинок", "autoDownloadImages", PrivacySection],
  ["privacy", "Проверка орфографии", "spellcheck", PrivacySection],
  ["notifications", "Системные уведомления", "desktopNotifications", Notifications],
  ["notifications", "Текст в уведомлении", "notificationPreview", Notifications],
  ["notifications", "Звук в открытом чате", "messageSoundInActiveChat", Notifications],
  ["notifications", "Звонить когда окно активно", "ringWhenFocused", Notifications],
  ["appearance", "Компактный список", "compact", AppearanceSection],
  ["appearance", "Анимации", "animations", AppearanceSection],
  ["appearance", "Без размытия", "reduceBlur", AppearanceSection],
  ["chat", "Отправка по Enter", "sendOnEnter", ChatSection],
  ["chat", "Аватары в чате", "showChatAvatars", ChatSection],
  ["chat", "Автозагрузка картинок", "autoDownloadImages", ChatSection],
  ["calls", "Плавность важнее чёткости", "screenSmooth", Calls],
  ["calls", "Подавление эха", "echoCancellation", Calls],
  ["calls", "Шумоподавление", "noiseSuppression", Calls],
  ["calls", "Автоусиление", "autoGainControl", Calls],
  ["calls", "Камера сразу включена", "startWithVideo", Calls],
  ["calls", "Зеркалить своё видео", "mirrorSelfView", Calls],
  ["calls", "Звонки через сервер", "relayCalls", Calls],
  ["startup", "Запускать свёрнутым", "startHidden", Startup],
  ["startup", "Сворачивать в трей при закрытии", "closeToTray", Startup],
];

describe("preference switches", () => {
  it.each(SWITCHES)("%s: «%s» shows and flips %s", (_, label, field, Section) => {
    render(<Section />);
    const toggle = screen.getByRole("switch", { name: label });
    const before = getPrefs()[field];
    expect(toggle.getAttribute("aria-checked")).toBe(String(before));
    fireEvent.click(toggle);
    expect(getPrefs()[field]).toBe(!before);
    expect(toggle.getAttribute("aria-checked")).toBe(String(!before));
    expect(JSON.parse(localStorage.getItem("merovin_prefs")!)[field]).toBe(!before);
  });

  it("shows a change made elsewhere at once", () => {
    render(<PrivacySection />);
    act(() => void setPref("autoDownloadImages", false)); // as the chat section would
    expect(screen.getByRole("switch", { name: "Автозагрузка картинок" }).getAttribute("aria-checked")).toBe("false");
  });

  it("the send-on-Enter hint follows the switch", () => {
    render(<ChatSection />);
    expect(screen.getByText("Enter отправляет, Shift+Enter — перенос строки.")).toBeTruthy();
    fireEvent.click(screen.getByRole("switch", { name: "Отправка по Enter" }));
    expect(screen.getByText("Ctrl+Enter отправляет, Enter — перенос строки.")).toBeTruthy();
  });
});
