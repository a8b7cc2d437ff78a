const MIC_DENIED = "Нет доступа к микрофону — разрешите его в настройках системы";

// The web view's media errors by name; any other failure (no recorder, no media
// devices at all) gets the permission text, which tells the user where to look.
const BY_NAME: Record<string, string> = {
  NotAllowedError: MIC_DENIED,
  SecurityError: MIC_DENIED,
  NotFoundError: "Микрофон не найден — подключите его и попробуйте снова",
  OverconstrainedError: "Микрофон не найден — подключите его и попробуйте снова",
  NotReadableError: "Микрофон занят другой программой — закройте её и попробуйте снова",
  AbortError: "Микрофон занят другой программой — закройте её и попробуйте снова",
};

/** A user-facing text for a failure to get the microphone or to record from it. */
export function micErrorText(error: unknown): string {
  const name = error instanceof Error || error instanceof DOMException ? error.name : "";
  return BY_NAME[name] ?? MIC_DENIED;
}
