import { shownName } from "../../foundation/shownName";
import type { AttachmentRecord } from "../../foundation/types";
import { fitMediaBox } from "./attachmentFormat";
import { useFileUrl } from "./useFileUrl";
import { LoadingPlaceholder } from "./LoadingPlaceholder";

const STICKER_BOX = 180;

export function StickerAttachment({ att }: { att: AttachmentRecord }) {
  const isVideo = att.mime.startsWith("video/");
  const isImage = att.mime.startsWith("image/");
  // Only pictures and clips are fetched; anything else shows its emoji.
  const { url } = useFileUrl(isVideo || isImage ? att.id : null);
  const box = fitMediaBox(att, STICKER_BOX);

  if (!isVideo && !isImage) {
    return (
      <div className="att-sticker fallback" title={shownName(att.filename)}>
        <span className="sticker-emoji">{att.emoji || "🙂"}</span>
      </div>
    );
  }
  if (!url) return <LoadingPlaceholder className="att-sticker skel" style={box} label="Загрузка стикера" />;
  return isVideo ? (
    <video className="att-sticker" src={url} style={box} autoPlay loop muted playsInline />
  ) : (
    <img className="att-sticker" src={url} style={box} alt={att.emoji || "Стикер"} />
  );
}
