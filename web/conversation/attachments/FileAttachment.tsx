import { IconDownload, IconFile } from "../../foundation/widgets/icons";
import { shownName } from "../../foundation/shownName";
import type { AttachmentRecord } from "../../foundation/types";
import { fileExt, formatSize } from "./attachmentFormat";
import { useFileUrl } from "./useFileUrl";

const INACTIVE = { pointerEvents: "none", opacity: 0.4 } as const;

export function FileAttachment({ att }: { att: AttachmentRecord }) {
  const { url } = useFileUrl(att.id);
  const name = shownName(att.filename);
  const ext = fileExt(name);
  return (
    <div className="att-file">
      <span className="att-icon">
        <IconFile size={19} />
        {ext && <span className="att-ext">{ext}</span>}
      </span>
      <span className="att-file-text">
        <strong dir="auto">{name}</strong>
        <span>{formatSize(att.size)}</span>
      </span>
      <a
        className="icon-btn"
        href={url ?? undefined}
        // Without an address an anchor is no link at all, and its label would go unread.
        role={url ? undefined : "link"}
        // the sender's name: the program's saving rule makes a safe file name of it
        download={att.filename}
        title="Скачать"
        aria-label={`Скачать ${name}`}
        aria-disabled={url ? undefined : true}
        style={url ? undefined : INACTIVE}
      >
        <IconDownload size={17} />
      </a>
    </div>
  );
}
