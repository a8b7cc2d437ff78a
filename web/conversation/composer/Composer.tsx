import {
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type ChangeEvent,
  type ClipboardEvent,
  type KeyboardEvent,
} from "react";
import { createPortal } from "react-dom";
import { IconClose, IconMic, IconPaperclip, IconSend, IconSmile, IconStopCircle } from "../../foundation/widgets/icons";
import { getPrefs, usePrefs } from "../../foundation/services/prefs";
import { whenUncovered } from "../../foundation/widgets/useLayer";
import { EmojiPicker } from "./EmojiPicker";
import { recordingTime } from "./recordingTime";
import { RecMeter } from "./RecMeter";
import { isSendKey } from "./sendKeys";
import { placeCaret, spliceSelection } from "./spliceSelection";
import { TitledButton } from "./TitledButton";
import { UploadChip } from "./UploadChip";
import { uploadFiles, uploadVoice, type SendAttachment } from "./uploadRoutine";
import { usePageFileDrop } from "./usePageFileDrop";
import { useUploadChips } from "./useUploadChips";
import { useVoiceRecorder } from "./useVoiceRecorder";
import "./composer.css";

export type { AttachmentKind } from "./uploadRoutine";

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
  onSendAttachment: SendAttachment;
  /** The user changed the text; at most once per TYPING_THROTTLE_MS. */
  onTyping?: () => void;
  /** A user-facing error text. */
  onError: (text: string) => void;
  /** Each new value (the user opened a chat) puts the caret into the text field. */
  caretRequest?: number;
}

const TYPING_THROTTLE_MS = 1200;
const TEXT_MAX_HEIGHT = 160;

export function Composer({ peerName, onSendText, onSendAttachment, onTyping, onError, caretRequest }: ComposerProps) {
  const { spellcheck } = usePrefs();
  const [text, setText] = useState("");
  const [emojiOpen, setEmojiOpen] = useState(false);
  const area = useRef<HTMLTextAreaElement>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const lastTyping = useRef(0);
  const emojiButton = useRef<HTMLButtonElement>(null);
  const { chips, view } = useUploadChips(onError);
  const recorder = useVoiceRecorder(onError);

  // A dialog, the lightbox, the call screen or a menu over the window keeps the
  // keyboard until it closes; the caret comes here then.
  useEffect(() => {
    if (caretRequest) return whenUncovered(() => area.current?.focus());
  }, [caretRequest]);

  const sendFiles = (files: File[]) => void uploadFiles(files, onSendAttachment, view);
  const dragOver = usePageFileDrop(sendFiles);

  // Grow with the content up to the limit, measured only when the text changes.
  useLayoutEffect(() => {
    const el = area.current;
    if (!el) return;
    el.style.height = "auto";
    el.style.height = `${Math.min(el.scrollHeight, TEXT_MAX_HEIGHT)}px`;
  }, [text, recorder.isRecording]);

  const send = () => {
    const trimmed = text.trim();
    if (!trimmed) return;
    onSendText(trimmed);
    setText("");
    setEmojiOpen(false);
    // a click on the send button took the focus; the next message starts here
    area.current?.focus();
  };

  const onChange = (event: ChangeEvent<HTMLTextAreaElement>) => {
    setText(event.target.value);
    const now = Date.now();
    if (now - lastTyping.current > TYPING_THROTTLE_MS) {
      lastTyping.current = now;
      onTyping?.();
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter confirms an input method's composition; it must not send.
    if (event.nativeEvent.isComposing || event.keyCode === 229) return;
    if (!isSendKey(event, getPrefs().sendOnEnter)) return;
    event.preventDefault();
    send();
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const files = [...event.clipboardData.files];
    if (files.length === 0) return;
    event.preventDefault();
    sendFiles(files);
  };

  const onPicked = (event: ChangeEvent<HTMLInputElement>) => {
    const files = [...(event.target.files ?? [])];
    event.target.value = "";
    if (files.length > 0) sendFiles(files);
  };

  const insertEmoji = (emoji: string) => {
    const el = area.current;
    if (!el) {
      setText((current) => current + emoji);
      return;
    }
    const { value, caret } = spliceSelection(el, emoji);
    setText(value);
    placeCaret(el, caret);
  };


  const startRecording = () => {
    const send = onSendAttachment;
    void recorder.start(({ blob, ext, durationMs }) => void uploadVoice(blob, ext, durationMs, send, view));
  };

  const hasText = text.trim() !== "";
  return (
    // While the emoji panel is open the composer's layer rises above the
    // chat's (the head, the jump button), so nothing of the chat covers it.
    <div className={emojiOpen ? "composer emoji-open" : "composer"}>
      {/* On the page itself: the composer's backdrop filter would make the
          window-wide hint a strip inside the composer. */}
      {dragOver &&
        createPortal(
          <div className="drop-hint">
            <IconPaperclip size={26} />
            {`Отпустите — отправим ${peerName}`}
          </div>,
          document.body,
        )}
      {chips.map((chip) => (
        <UploadChip key={chip.id} chip={chip} />
      ))}
      {emojiOpen && <EmojiPicker onPick={insertEmoji} onClose={() => setEmojiOpen(false)} toggle={emojiButton} />}
      <div className={recorder.isRecording ? "composer-inner is-recording" : "composer-inner"}>
        {recorder.isRecording ? (
          <>
            <TitledButton className="icon-btn" label="Отменить запись" onClick={() => recorder.stop(true)}>
              <IconClose size={18} />
            </TitledButton>
            <div className="rec-bar">
              <span className="rec-dot" />
              <span className="rec-time tnum">{recordingTime(recorder.elapsed)}</span>
              <RecMeter level={recorder.level} />
            </div>
            <TitledButton className="send-btn recording" label="Отправить голосовое" onClick={() => recorder.stop(false)}>
              <IconStopCircle size={18} />
            </TitledButton>
          </>
        ) : (
          <>
            <TitledButton className="icon-btn" label="Прикрепить файл" onClick={() => fileInput.current?.click()}>
              <IconPaperclip size={19} />
            </TitledButton>
            <input ref={fileInput} type="file" multiple hidden onChange={onPicked} />
            <textarea
              ref={area}
              rows={1}
              value={text}
              placeholder={`Сообщение для ${peerName}…`}
              aria-label={`Сообщение для ${peerName}`}
              spellCheck={spellcheck}
              onChange={onChange}
              onKeyDown={onKeyDown}
              onPaste={onPaste}
            />
            <TitledButton
              ref={emojiButton}
              className={emojiOpen ? "icon-btn on" : "icon-btn"}
              label="Эмодзи"
              aria-expanded={emojiOpen}
              onClick={() => setEmojiOpen((open) => !open)}
            >
              <IconSmile size={19} />
            </TitledButton>
            <TitledButton
              className="send-btn"
              label={hasText ? "Отправить" : "Записать голосовое"}
              onClick={hasText ? send : startRecording}
            >
              {hasText ? <IconSend key="send" size={17} /> : <IconMic key="mic" size={17} />}
            </TitledButton>
          </>
        )}
      </div>
    </div>
  );
}
