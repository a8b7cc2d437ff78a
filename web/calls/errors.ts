// The call's user-facing failure texts.
export const CALL_ERRORS = {
  start: "Не удалось начать звонок",
  accept: "Не удалось принять звонок",
  connection: "Не удалось установить соединение",
  rejected: "Звонок отклонён",
  camera: "Нет доступа к камере",
  noVideoSender: "Видеоканал недоступен для демонстрации",
  share: "Не удалось начать демонстрацию экрана",
  // Debian's WebKitGTK is built without WebRTC: fail before any device is asked for.
  noWebRtc: "Звонки недоступны: встроенный браузер программы не поддерживает WebRTC. Звоните из веб-версии в браузере",
  // A relay-only connection with no relay never leaves "new": say so at once.
  noRelay: "Сервер не выдал ретранслятор (TURN) для звонка",
  // An ICE answer without its list of servers.
  noIceServers: "Сервер не выдал настройки соединения для звонка",
} as const;

/** The failure's own message, or the fallback when it has none (device errors often have none). */
export function messageOf(failure: unknown, fallback: string): string {
  if (typeof failure === "object" && failure !== null && "message" in failure) {
    const message = (failure as { message: unknown }).message;
    if (typeof message === "string" && message.trim() !== "") return message;
  }
  return fallback;
}

export function isNamed(failure: unknown, name: string): boolean {
  return typeof failure === "object" && failure !== null && (failure as { name?: unknown }).name === name;
}
