import type { AttachmentRecord } from "../../foundation/types";
import { fitMediaBox } from "./attachmentFormat";
import { useFileUrl } from "./useFileUrl";
import { LoadingPlaceholder } from "./LoadingPlaceholder";

const VIDEO_BOX = 340;

export function VideoAttachment({ att }: { att: AttachmentRecord }) {
  const { url } = useFileUrl(att.id);
  const box = fitMediaBox(att, VIDEO_BOX);
  if (!url) return <LoadingPlaceholder className="att-placeholder skel" style={box} label="Загрузка видео" />;
  return (
    <span className="att-media" style={box}>
      <video className="att-video" src={url} controls playsInline preload="metadata" />
    </span>
  );
}
