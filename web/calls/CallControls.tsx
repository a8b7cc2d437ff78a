import {
  IconHangUp,
  IconMic,
  IconMicOff,
  IconScreenShare,
  IconScreenShareOff,
  IconVideo,
  IconVideoOff,
} from "../foundation/widgets/icons";
import type { CallState } from "./types";

type CallControlsProps = Pick<
  CallState,
  "muted" | "cameraOff" | "withVideo" | "sharing" | "toggleMute" | "toggleCamera" | "toggleShare" | "hangUp"
>;

/** The control bar: microphone, camera, screen and hang-up, each with its hint. */
export function CallControls(call: CallControlsProps) {
  const cameraDark = call.cameraOff || !call.withVideo;
  const micLabel = call.muted ? "Включить микрофон" : "Выключить микрофон";
  const cameraHint = call.sharing ? "Идёт демонстрация" : cameraDark ? "Включить камеру" : "Выключить камеру";
  return (
    <div className="call-bar">
      <div className="call-controls">
        <button type="button" className={call.muted ? "call-btn off" : "call-btn"} aria-label={micLabel} onClick={call.toggleMute}>
          {call.muted ? <IconMicOff size={21} /> : <IconMic size={21} />}
          {call.muted && <span className="state-dot" />}
          <span className="call-hint">{micLabel}</span>
        </button>
        <button
          type="button"
          className={cameraDark ? "call-btn off" : "call-btn"}
          aria-label="Камера"
          disabled={call.sharing}
          onClick={call.toggleCamera}
        >
          {cameraDark ? <IconVideoOff size={21} /> : <IconVideo size={21} />}
          <span className="call-hint">{cameraHint}</span>
        </button>
        <button
          type="button"
          className={call.sharing ? "call-btn live" : "call-btn"}
          aria-label="Демонстрация экрана"
          onClick={call.toggleShare}
        >
          {call.sharing ? <IconScreenShareOff size={21} /> : <IconScreenShare size={21} />}
          <span className="call-hint">{call.sharing ? "Остановить показ" : "Показать экран"}</span>
        </button>
        <button type="button" className="call-btn hangup" aria-label="Завершить звонок" onClick={call.hangUp}>
          <IconHangUp size={23} />
          <span className="call-hint">Завершить</span>
        </button>
      </div>
    </div>
  );
}
