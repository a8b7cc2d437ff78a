// The appearance tables the settings offer and the page applies.

export interface AccentRow {
  id: string;
  name: string;
  from: string;
  to: string;
}

export const ACCENTS: readonly AccentRow[] = [
  { id: "violet", name: "Тарвик", from: "#6d5efc", to: "#b14ef5" },
  { id: "ocean", name: "Океан", from: "#0ea5e9", to: "#4f46e5" },
  { id: "mint", name: "Мята", from: "#10b981", to: "#0d9488" },
  { id: "sunset", name: "Закат", from: "#fb923c", to: "#ef4444" },
  { id: "rose", name: "Роза", from: "#f43f5e", to: "#a855f7" },
  { id: "gold", name: "Золото", from: "#fbbf24", to: "#f97316" },
  { id: "ice", name: "Лёд", from: "#38bdf8", to: "#22d3ee" },
  { id: "graphite", name: "Графит", from: "#94a3b8", to: "#475569" },
];

export interface ThemeRow {
  id: string;
  name: string;
  hint: string;
  bg: string;
  panel: string;
}

export const THEMES: readonly ThemeRow[] = [
  { id: "midnight", name: "Полночь", hint: "по умолчанию", bg: "#09080f", panel: "#100e1a" },
  { id: "abyss", name: "Бездна", hint: "для OLED", bg: "#000000", panel: "#0a0810" },
  { id: "slate", name: "Сланец", hint: "мягкий серый", bg: "#131219", panel: "#1c1a25" },
];

export interface WallpaperRow {
  id: string;
  name: string;
  /** A CSS background-image value; empty for no layer. */
  css: string;
}

export const WALLPAPERS: readonly WallpaperRow[] = [
  { id: "none", name: "Нет", css: "" },
  {
    id: "aurora",
    name: "Сияние",
    css:
      "radial-gradient(700px 420px at 12% 8%, color-mix(in srgb, var(--accent) 16%, transparent), transparent), " +
      "radial-gradient(760px 460px at 88% 92%, color-mix(in srgb, var(--accent-2) 14%, transparent), transparent)",
  },
  {
    id: "mesh",
    name: "Сетка",
    css:
      "linear-gradient(color-mix(in srgb, var(--border) 55%, transparent) 1px, transparent 1px), " +
      "linear-gradient(90deg, color-mix(in srgb, var(--border) 55%, transparent) 1px, transparent 1px)",
  },
  {
    id: "dots",
    name: "Точки",
    css: "radial-gradient(color-mix(in srgb, var(--border) 90%, transparent) 1px, transparent 1px)",
  },
  {
    id: "glow",
    name: "Свечение",
    css: "radial-gradient(900px 500px at 50% 120%, color-mix(in srgb, var(--accent) 20%, transparent), transparent)",
  },
];

/** The css of a wallpaper; empty for "none" and for an id not in the table. */
export function wallpaperCss(id: unknown): string {
  return WALLPAPERS.find((row) => row.id === id)?.css ?? "";
}

export const SIDEBAR_MIN = 232;
export const SIDEBAR_MAX = 460;
export const SIDEBAR_DEFAULT = 306;
/** Width kept free for the conversation beside the sidebar. */
export const CHAT_RESERVE = 420;

/** The sidebar width the window can show now, in whole pixels. */
export function clampSidebarWidth(width: number): number {
  const room = typeof window === "undefined" ? SIDEBAR_MAX : window.innerWidth - CHAT_RESERVE;
  const upper = Math.max(SIDEBAR_MIN, Math.min(SIDEBAR_MAX, room));
  const wanted = Number.isFinite(width) ? width : SIDEBAR_DEFAULT;
  return Math.round(Math.min(upper, Math.max(SIDEBAR_MIN, wanted)));
}
