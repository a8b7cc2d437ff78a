import { useCallback, useEffect, useId, useRef, useState, type ReactNode } from "react";
import { IconClose } from "./icons";
import { LAYER_DIALOG, useLayer } from "./useLayer";
import "./modal.css";

/** Length of the closing animation; onClose runs when it ends. */
const MODAL_CLOSE_MS = 180;

const FOCUSABLE =
  'a[href], button:not(:disabled), input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

interface ModalProps {
  title: ReactNode;
  onClose: () => void;
  children?: ReactNode;
  footer?: ReactNode;
  narrow?: boolean;
  bare?: boolean;
}

export function Modal({ title, onClose, children, footer, narrow, bare }: ModalProps) {
  const [closing, setClosing] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const dialog = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;
  const titleId = useId();
  const layer = useLayer(LAYER_DIALOG);

  // However often a close is asked for, onClose runs once, after the exit animation.
  const requestClose = useCallback(() => {
    if (timer.current !== null) return;
    setClosing(true);
    timer.current = setTimeout(() => close.current(), MODAL_CLOSE_MS);
  }, []);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        // one Escape closes one view: not one that a view above took, nor this one under another
        if (event.defaultPrevented || !layer.isTop()) return;
        event.preventDefault();
        requestClose();
        return;
      }
      if (event.key !== "Tab" || !dialog.current) return;
      // Tab wraps around inside the dialog; focus is not pulled in otherwise.
      // Matched one by one, so the list is in document order in every engine.
      const items = [...dialog.current.querySelectorAll<HTMLElement>("*")].filter((el) => el.matches(FOCUSABLE));
      if (items.length === 0) return;
      const first = items[0];
      const last = items[items.length - 1];
      const active = document.activeElement;
      if (event.shiftKey && active === first) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && active === last) {
        event.preventDefault();
        first.focus();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [requestClose, layer.isTop]);

  return (
    <div
      ref={layer.ref}
      className={closing ? "overlay closing" : "overlay"}
      onMouseDown={(event) => event.target === event.currentTarget && requestClose()}
    >
      <div
        ref={dialog}
        className={narrow ? "modal narrow" : "modal"}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
      >
        <div className="modal-head">
          <h2 id={titleId}>{title}</h2>
          <button type="button" className="icon-btn" title="Закрыть" aria-label="Закрыть" onClick={requestClose}>
            <IconClose size={18} />
          </button>
        </div>
        {bare ? children : <div className="modal-body">{children}</div>}
        {footer !== undefined && footer !== null && <div className="modal-foot">{footer}</div>}
      </div>
    </div>
  );
}
