// The sections of the settings dialog and how the navigation groups them.
import {
  IconBell,
  IconFile,
  IconInfo,
  IconKeyboard,
  IconLock,
  IconPalette,
  IconPhone,
  IconPower,
  IconShield,
  IconSmile,
  IconTelegram,
  IconTerminal,
  IconUser,
  IconVolume,
  type IconComponent,
} from "../foundation/widgets/icons";

export type SectionId =
  | "profile"
  | "account"
  | "telegram"
  | "privacy"
  | "notifications"
  | "appearance"
  | "chat"
  | "sound"
  | "calls"
  | "startup"
  | "storage"
  | "shortcuts"
  | "developer"
  | "about";

interface SettingsSection {
  id: SectionId;
  label: string;
  Icon: IconComponent;
  title: string;
  hint: string;
}

function section(id: SectionId, label: string, Icon: IconComponent, hint: string): SettingsSection {
  return { id, label, Icon, title: label, hint };
}

export const SETTINGS_SECTIONS: readonly SettingsSection[] = [
  section("profile", "Профиль", IconUser, "Как вас видят собеседники."),
  section("account", "Аккаунт", IconShield, "Вход, пароль и выход из приложения."),
  section("telegram", "Telegram", IconTelegram, "Подключённый аккаунт Telegram и его чаты."),
  section("privacy", "Приватность", IconLock, "Что вы сообщаете о себе во время переписки."),
  section("notifications", "Уведомления", IconBell, "Что показывать, когда окно свёрнуто."),
  section("appearance", "Внешний вид", IconPalette, "Тема, акцент и плотность интерфейса."),
  section("chat", "Чат", IconSmile, "Поведение переписки и поля ввода."),
  section("sound", "Звук", IconVolume, "Громкость и звуки событий."),
  section("calls", "Звонки", IconPhone, "Устройства, качество видео и демонстрация экрана."),
  section("startup", "Запуск и трей", IconPower, "Автозапуск и поведение при закрытии окна."),
  section("storage", "Хранилище", IconFile, "Кэш файлов и сброс настроек."),
  section("shortcuts", "Горячие клавиши", IconKeyboard, "Всё, что можно сделать без мыши."),
  section("developer", "Для разработчиков", IconTerminal, "Адрес сервера и диагностика соединения."),
  section("about", "О программе", IconInfo, "Версия, сервер и технологии."),
];

interface SettingsGroup {
  title: string;
  ids: readonly SectionId[];
}

export const SETTINGS_GROUPS: readonly SettingsGroup[] = [
  { title: "Аккаунт", ids: ["profile", "account", "telegram", "privacy", "notifications"] },
  { title: "Приложение", ids: ["appearance", "chat", "sound", "calls"] },
  { title: "Система", ids: ["startup", "storage", "shortcuts", "developer", "about"] },
];

/** Sections that only make sense inside the desktop shell. */
const SHELL_ONLY_SECTIONS: readonly SectionId[] = ["startup"];

export function sectionById(id: SectionId): SettingsSection {
  return SETTINGS_SECTIONS.find((row) => row.id === id)!;
}

/** The navigation's groups with the sections they offer here. */
export function navGroups(inShell: boolean): { title: string; sections: SettingsSection[] }[] {
  return SETTINGS_GROUPS.map((group) => ({
    title: group.title,
    sections: group.ids.filter((id) => inShell || !SHELL_ONLY_SECTIONS.includes(id)).map(sectionById),
  }));
}
