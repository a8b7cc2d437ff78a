interface KeyPress {
  key: string;
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
}

/**
 * Whether a key press in the composer sends. With send-on-Enter, Enter without
 * Shift sends (Ctrl and Alt do not matter); without it, Ctrl+Enter or Meta+Enter.
 */
export function isSendKey(press: KeyPress, sendOnEnter: boolean): boolean {
  if (press.key !== "Enter") return false;
  return sendOnEnter ? !press.shiftKey : press.ctrlKey || press.metaKey;
}
