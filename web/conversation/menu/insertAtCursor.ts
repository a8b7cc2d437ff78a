import { placeCaret, spliceSelection, type TextField } from "../composer/spliceSelection";

/**
 * Replaces the field's selection with text. The value goes through the
 * element's native setter and a bubbling "input" event follows, so a field
 * whose value is held by view state (React) takes the change up.
 */
export function insertAtCursor(field: TextField, text: string): void {
  const { value, caret } = spliceSelection(field, text);
  const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(field, value);
  field.dispatchEvent(new Event("input", { bubbles: true }));
  placeCaret(field, caret);
}
