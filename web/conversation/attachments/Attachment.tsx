import type { AttachmentRecord } from "../../foundation/types";
import { FileAttachment } from "./FileAttachment";
import { GifAttachment } from "./GifAttachment";
import { ImageAttachment } from "./ImageAttachment";
import { RoundAttachment } from "./RoundAttachment";
import { StickerAttachment } from "./StickerAttachment";
import { VideoAttachment } from "./VideoAttachment";
import { VoiceAttachment } from "./VoiceAttachment";
import "./attachments.css";

/** The renderer of a message's kind; a kind without one draws nothing. */
export function Attachment({
  kind,
  att,
  onOpenImage,
}: {
  kind: string;
  att: AttachmentRecord;
  onOpenImage: (url: string) => void;
}) {
  switch (kind) {
    case "image":
      return <ImageAttachment att={att} onOpen={onOpenImage} />;
    case "voice":
    case "audio":
      return <VoiceAttachment att={att} />;
    case "sticker":
      return <StickerAttachment att={att} />;
    case "gif":
      return <GifAttachment att={att} />;
    case "video":
      return <VideoAttachment att={att} />;
    case "round":
      return <RoundAttachment att={att} />;
    case "file":
      return <FileAttachment att={att} />;
    default:
      return null;
  }
}
