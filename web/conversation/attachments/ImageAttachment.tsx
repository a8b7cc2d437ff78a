import { useState } from "react";
import { getPrefs } from "../../foundation/services/prefs";
import { IconImage } from "../../foundation/widgets/icons";
import { shownName } from "../../foundation/shownName";
import type { AttachmentRecord } from "../../foundation/types";
import { useFileUrl } from "./useFileUrl";
import { LoadingPlaceholder } from "./LoadingPlaceholder";

export function ImageAttachment({ att, onOpen }: { att: AttachmentRecord; onOpen: (url: string) => void }) {
  // Decided once, when the picture is first shown: a later change of the preference leaves it be.
  const [allowed, setAllowed] = useState(() => getPrefs().autoDownloadImages !== false);
  const { url, failed } = useFileUrl(allowed ? att.id : null);
  // a file that came but is no picture the browser can draw (an SVG, broken bytes)
  const [undrawn, setUndrawn] = useState<string | null>(null);

  if (!allowed) {
    return (
      <button type="button" className="att-placeholder" onClick={() => setAllowed(true)}>
        <IconImage size={22} />
        Показать картинку
      </button>
    );
  }
  if (failed || (url !== null && undrawn === url)) {
    return (
      <div className="att-placeholder">
        <IconImage size={22} />
        <span className="small">Картинка не загрузилась</span>
      </div>
    );
  }
  if (!url) return <LoadingPlaceholder className="att-placeholder skel" label="Загрузка картинки" />;
  return (
    <span className="att-media">
      <img
        className="att-image"
        src={url}
        alt={shownName(att.filename)}
        // the sender's name, for "Сохранить как…": the program's saving rule makes a safe file name of it
        data-filename={att.filename}
        loading="lazy"
        onClick={() => onOpen(url)}
        onError={() => setUndrawn(url)}
      />
    </span>
  );
}
