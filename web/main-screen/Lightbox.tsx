import { IconClose } from "../foundation/widgets/icons";
import { LAYER_LIGHTBOX, useLayer } from "../foundation/widgets/useLayer";
import "./lightbox.css";

interface LightboxProps {
  url: string;
  onClose: () => void;
}

/** One image over the whole window; a click beside it or the close button closes it. */
export function Lightbox({ url, onClose }: LightboxProps) {
  // above every dialog, so an Escape meant for it leaves the dialogs below alone
  const { ref } = useLayer(LAYER_LIGHTBOX);
  return (
    <div ref={ref} className="lightbox" onClick={onClose}>
      <button type="button" className="icon-btn lightbox-close" aria-label="Закрыть" onClick={onClose}>
        <IconClose size={22} />
      </button>
      <img src={url} alt="" onClick={(e) => e.stopPropagation()} />
    </div>
  );
}
