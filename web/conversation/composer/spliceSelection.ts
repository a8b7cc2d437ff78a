export type TextField = HTMLInputElement | HTMLTextAreaElement;

/** The field's value with its selection replaced by text (the selection defaults to the end). */
export function spliceSelection(field: TextField, text: string): { value: string; caret: number } {
  const { value } = field;
  const start = field.selectionStart ?? value.length;
  const end = field.selectionEnd ?? value.length;
  return { value: value.slice(0, start) + text + value.slice(end), caret: start + text.length };
}

/** On the next frame, focus the field and put the caret at the given place. */
export function placeCaret(field: TextField, caret: number): void {
  requestAnimationFrame(() => {
    field.focus();
    try {
      field.setSelectionRange(caret, caret);
    } catch {
      // e-mail fields have no caret position to set
    }
  });
}
