import type { CSSProperties } from "react";
import { Avatar } from "../foundation/widgets/Avatar";
import { IconMic, IconMicOff, IconScreenShare } from "../foundation/widgets/icons";
import { LAYER_CALL, useLayer } from "../foundation/widgets/useLayer";
import { usePrefs } from "../foundation/services/prefs";
import type { UserRecord } from "../foundation/types";
import { CallControls } from "./CallControls";
import { CallIncoming } from "./CallIncoming";
import type { CallPhase, CallState } from "./types";
import { useAudioLevel } from "./useAudioLevel";
import { useCallTimer } from "./useCallTimer";
import { useStreamRef } from "./useStreamRef";
import { useVideoLive } from "./useVideoLive";
import "./calls.css";

/** A level above this marks a tile as speaking. */
const SPEAKING_LEVEL = 0.12;
const UNKNOWN_NAME = "Пользователь";
const UNKNOWN_COLOR = "#6d5efc";

const QUALITY_TIPS = {
  good: "Связь стабильна",
  fair: "Связь неустойчива",
  poor: "Плохая связь — возможны потери",
} as const;

function statusText(call: CallState): string {
  const texts: Record<CallPhase, string> = {
    idle: "",
    "ringing-out": "Вызов…",
    "ringing-in": call.withVideo ? "Входящий видеозвонок" : "Входящий звонок",
    connecting: "Соединение…",
    active: call.remote.screen ? "Показывает экран" : "Разговор",
  };
  return texts[call.phase];
}

interface CallScreenProps {
  call: CallState;
  me: UserRecord;
}

/** The full-window call overlay; in "idle" only the last call's error, until it is clicked. */
export function CallScreen({ call, me }: CallScreenProps) {
  const { mirrorSelfView } = usePrefs();
  const inCall = call.phase === "active" || call.phase === "connecting";
  const remoteLive = useVideoLive(call.remoteStream);
  const ownLive = useVideoLive(call.localStream);
  const ownLevel = useAudioLevel(call.localStream, inCall && !call.muted);
  const remoteLevel = useAudioLevel(call.remoteStream, inCall && !call.remote.muted);
  const timer = useCallTimer(call.startedAt);
  const audioRef = useStreamRef<HTMLAudioElement>(call.remoteStream);
  // over the dialogs: their Escape must not close one the user cannot see
  const layer = useLayer(LAYER_CALL);

  const remoteShown = remoteLive && (!call.remote.known || call.remote.camera || call.remote.screen);
  const ownScreenShown = call.sharing && call.screenStream !== null;
  const mainStream = ownScreenShown ? call.screenStream : remoteShown ? call.remoteStream : null;
  const cornerStream =
    ownScreenShown && remoteShown ? call.remoteStream : ownLive ? call.localStream : null;
  const cornerIsSelf = cornerStream !== null && cornerStream === call.localStream;
  const mainRef = useStreamRef<HTMLVideoElement>(mainStream);
  const cornerRef = useStreamRef<HTMLVideoElement>(cornerStream);

  if (call.phase === "idle") {
    if (!call.error) return null;
    return (
      <div className="toasts">
        <div className="toast" data-kind="error" role="alert" onClick={call.clearError}>
          <div className="toast-text">{call.error}</div>
        </div>
      </div>
    );
  }

  const name = call.peer?.display_name ?? UNKNOWN_NAME;
  const color = call.peer?.avatar_color ?? UNKNOWN_COLOR;
  const avatarId = call.peer?.avatar_id;
  const status = statusText(call);
  const halo = (level: number, muted: boolean) => ({ "--level": muted ? 0 : level }) as CSSProperties;

  let stage;
  if (call.phase === "ringing-in") {
    stage = (
      <CallIncoming
        name={name}
        color={color}
        avatarId={avatarId}
        withVideo={call.withVideo}
        status={status}
        onAccept={call.acceptCall}
        onReject={call.rejectCall}
      />
    );
  } else if (inCall && mainStream === null) {
    const peerSpeaking = !call.remote.muted && remoteLevel > SPEAKING_LEVEL;
    const ownSpeaking = !call.muted && ownLevel > SPEAKING_LEVEL;
    stage = (
      <div className="call-grid" data-count="2">
        <div className={peerSpeaking ? "tile speaking" : "tile"}>
          <div className="tile-avatar">
            <Avatar
              name={name}
              color={color}
              avatarId={avatarId}
              size={116}
              className="voice-halo"
              style={halo(remoteLevel, call.remote.muted)}
            />
            <b>{name}</b>
          </div>
          <div className="tile-label">
            {call.remote.muted ? (
              <>
                <IconMicOff size={13} className="muted-mark" />
                Микрофон выключен
              </>
            ) : (
              status
            )}
          </div>
        </div>
        <div className={ownSpeaking ? "tile speaking" : "tile"}>
          <div className="tile-avatar">
            <Avatar
              name={me.display_name}
              color={me.avatar_color}
              avatarId={me.avatar_id}
              size={116}
              className="voice-halo"
              style={halo(ownLevel, call.muted)}
            />
            <b>Вы</b>
          </div>
          <div className="tile-label">
            {call.muted ? <IconMicOff size={13} className="muted-mark" /> : <IconMic size={13} />}
            {call.muted ? "Микрофон выключен" : "Микрофон включён"}
          </div>
        </div>
      </div>
    );
  } else if (inCall) {
    const speaking = !ownScreenShown && remoteLevel > SPEAKING_LEVEL;
    stage = (
      <div className="call-grid" data-count="1">
        <div className={speaking ? "tile speaking" : "tile"}>
          {/* Every video is muted: the remote audio plays once, through the audio element. */}
          <video ref={mainRef} autoPlay playsInline muted />
          {(ownScreenShown || call.remote.screen) && (
            <div className="tile-flag">
              <IconScreenShare size={13} />
              {ownScreenShown ? " Вы показываете экран" : " Экран собеседника"}
            </div>
          )}
          <div className="tile-label">
            {ownScreenShown ? (
              "Ваш экран"
            ) : (
              <>
                {call.remote.muted && <IconMicOff size={13} className="muted-mark" />}
                {name}
              </>
            )}
          </div>
        </div>
      </div>
    );
  } else {
    stage = (
      <div className="call-idle">
        <Avatar name={name} color={color} avatarId={avatarId} size={128} className="ring-pulse" />
        <h2>{name}</h2>
        <p>{status}</p>
      </div>
    );
  }

  return (
    <div ref={layer.ref} className="call" data-phase={call.phase}>
      <audio ref={audioRef} autoPlay playsInline hidden />
      <div className="call-top">
        <span className="tarvik">Tarvik</span>
        <span className="spacer" />
        {inCall && call.quality && (
          <span className="net-meter" data-q={call.quality} role="img" aria-label="Качество связи" title={QUALITY_TIPS[call.quality]}>
            <i />
            <i />
            <i />
          </span>
        )}
        <span className="call-peer-name">{name}</span>
        {timer && <span className="call-timer tnum">{timer}</span>}
      </div>
      <div className="call-stage">
        {stage}
        {inCall && cornerStream && (
          <div className="self-pip">
            <video
              ref={cornerRef}
              autoPlay
              playsInline
              muted
              className={cornerIsSelf && mirrorSelfView ? "mirror" : undefined}
            />
            <span className="pip-label">{cornerIsSelf ? "Вы" : name}</span>
          </div>
        )}
      </div>
      {call.phase !== "ringing-in" && <CallControls {...call} />}
    </div>
  );
}
