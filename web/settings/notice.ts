/** The main screen's toast callback: an error toast when isError is true, else an information toast. */
export type Notice = (text: string, isError?: boolean) => void;

/** What a failed action reports: the error's own text, else the action's fixed text. */
export function failureText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
