import { Avatar } from "../foundation/widgets/Avatar";
import { IconHangUp, IconPhone, IconVideo } from "../foundation/widgets/icons";

interface CallIncomingProps {
  name: string;
  color: string;
  avatarId: string | null | undefined;
  withVideo: boolean;
  status: string;
  onAccept: () => void;
  onReject: () => void;
}

/** The ringing card of an incoming call. */
export function CallIncoming({ name, color, avatarId, withVideo, status, onAccept, onReject }: CallIncomingProps) {
  return (
    <div className="call-incoming">
      <Avatar name={name} color={color} avatarId={avatarId} size={104} className="ring-pulse" />
      <h2>{name}</h2>
      <div className="call-kind">
        {withVideo ? <IconVideo size={14} /> : <IconPhone size={14} />}
        {status}
      </div>
      <div className="call-answer-row">
        <div className="answer-slot">
          <button type="button" className="call-btn accept pulsing" title="Принять" aria-label="Принять звонок" onClick={onAccept}>
            <IconPhone size={26} />
          </button>
          <span>Принять</span>
        </div>
        <div className="answer-slot">
          <button type="button" className="call-btn hangup" title="Отклонить" aria-label="Отклонить звонок" onClick={onReject}>
            <IconHangUp size={26} />
          </button>
          <span>Отклонить</span>
        </div>
      </div>
    </div>
  );
}
