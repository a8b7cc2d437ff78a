import { IconClose } from "../foundation/widgets/icons";
import "./lightbox.css";

interface LightboxProps {
  url: string;
  onClose: () => void;
}

/** One image over the whole window; a click beside it or the close button closes it. */
export function Lightbox({ url, onClose }: LightboxProps) {
  return (
    <div className="lightbox" onClick={onClose}>
      <button type="button" className="icon-btn lightbox-close" aria-label="Закрыть" onClick={onClose}>
        <IconClose size={22} />
      </button>
      <img src={url} alt="" onClick={(e) => e.stopPropagation()} />
    </div>
  );
}
