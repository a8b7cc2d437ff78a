import { useRef, useState } from "react";
import { IconPlay } from "../../foundation/widgets/icons";
import type { AttachmentRecord } from "../../foundation/types";
import { formatDuration } from "./attachmentFormat";
import { afreshAfterClears } from "./afreshAfterClears";
import { useFileUrl } from "./useFileUrl";
import { LoadingPlaceholder } from "./LoadingPlaceholder";

/** A round video: plays with sound on a click, loops until clicked again. */
export const RoundAttachment = afreshAfterClears(RoundPlayer);

function RoundPlayer({ att }: { att: AttachmentRecord }) {
  const { url } = useFileUrl(att.id);
  const video = useRef<HTMLVideoElement>(null);
  const [playing, setPlaying] = useState(false);

  function toggle() {
    const el = video.current;
    if (!el) return;
    if (playing) el.pause();
    else el.play().catch(() => setPlaying(false));
  }

  if (!url) return <LoadingPlaceholder className="att-round skel" label="Загрузка кружка" />;
  return (
    <div className="att-round" onClick={toggle}>
      <video
        ref={video}
        src={url}
        loop
        playsInline
        preload="metadata"
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
      />
      {!playing && (
        <span className="round-play" aria-hidden="true">
          <IconPlay size={22} />
        </span>
      )}
      {att.duration_ms != null && <span className="round-time tnum">{formatDuration(att.duration_ms / 1000)}</span>}
    </div>
  );
}
