import { useLayoutEffect, useRef, useState, type ChangeEvent, type KeyboardEvent } from "react";
import { IconSend } from "../foundation/icons";
import { getPrefs, usePrefs } from "../foundation/prefs";
import type { AttachmentRecord } from "../foundation/types";
import { isSendKey } from "./sendKeys";

export type AttachmentKind = "image" | "file" | "voice";

export interface ComposerProps {
  /** The conversation's title: placeholder, accessible label and drop hint. */
  peerName: string;
  /** The trimmed, non-empty text to send. */
  onSendText: (text: string) => void;
  /**
   * An uploaded attachment and its kind. The function in effect when an upload
   * or recording starts is the one called when it ends, so an owner that binds
   * it to the open conversation gets the attachment in the chat where it began.
   */
  onSendAttachment: (attachment: AttachmentRecord, kind: AttachmentKind) => void;
  /** The user changed the text; at most once per TYPING_THROTTLE_MS. */
  onTyping: () => void;
  /** A user-facing error text. */
  onError: (text: string) => void;
}

export const TYPING_THROTTLE_MS = 1200;
const TEXT_MAX_HEIGHT = 160;

export function Composer({ peerName, onSendText, onTyping }: ComposerProps) {
  const { spellcheck } = usePrefs();
  const [text, setText] = useState("");
  const area = useRef<HTMLTextAreaElement>(null);
  const lastTyping = useRef(0);

  // Grow with the content up to the limit, measured only when the text changes.
  useLayoutEffect(() => {
    const el = area.current;
    if (!el) return;
    el.style.height = "auto";
    el.style.height = `${Math.min(el.scrollHeight, TEXT_MAX_HEIGHT)}px`;
  }, [text]);

  const send = () => {
    const trimmed = text.trim();
    if (!trimmed) return;
    onSendText(trimmed);
    setText("");
  };

  const onChange = (event: ChangeEvent<HTMLTextAreaElement>) => {
    setText(event.target.value);
    const now = Date.now();
    if (now - lastTyping.current > TYPING_THROTTLE_MS) {
      lastTyping.current = now;
      onTyping();
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter confirms an input method's composition; it must not send.
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    if (!isSendKey(event, getPrefs().sendOnEnter)) return;
    event.preventDefault();
    send();
  };

  const hasText = text.trim() !== "";
  return (
    <div className="composer">
      <div className="composer-inner">
        <textarea
          ref={area}
          rows={1}
          value={text}
          placeholder={`Сообщение для ${peerName}…`}
          aria-label={`Сообщение для ${peerName}`}
          spellCheck={spellcheck}
          onChange={onChange}
          onKeyDown={onKeyDown}
        />
        <button
          type="button"
          className="send-btn"
          title="Отправить"
          aria-label="Отправить"
          disabled={!hasText}
          onClick={send}
        >
          <IconSend size={17} />
        </button>
      </div>
    </div>
  );
}
