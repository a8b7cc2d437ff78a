import type { AttachmentRecord } from "../../foundation/types";
import { fitMediaBox } from "./attachmentFormat";
import { useFileUrl } from "./useFileUrl";
import { LoadingPlaceholder } from "./LoadingPlaceholder";

const GIF_BOX = 320;

export function GifAttachment({ att }: { att: AttachmentRecord }) {
  const { url } = useFileUrl(att.id);
  const box = fitMediaBox(att, GIF_BOX);
  if (!url) return <LoadingPlaceholder className="att-placeholder skel" style={box} label="Загрузка GIF" />;
  return (
    <span className="att-media att-gif" style={box}>
      <video src={url} autoPlay loop muted playsInline />
      <span className="media-tag">GIF</span>
    </span>
  );
}
