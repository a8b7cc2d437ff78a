import { useEffect, useRef, useState } from "react";
import { IconAlert, IconCheckCircle, IconClose, IconInfo, type IconComponent } from "./icons";
import "./toasts.css";

export type ToastKind = "info" | "success" | "error";

export interface ToastRecord {
  id: number;
  text: string;
  kind: ToastKind;
}

/** A toast's life in ms, counted only while the pointer is not over it. */
const TOAST_MS = 4600;
/** Length of the leaving animation, after which the owner removes the record. */
const TOAST_LEAVE_MS = 260;

const KIND_ICON: Record<ToastKind, IconComponent> = {
  info: IconInfo,
  success: IconCheckCircle,
  error: IconAlert,
};

interface ToastsProps {
  toasts: ToastRecord[];
  onDismiss: (id: number) => void;
}

export function Toasts({ toasts, onDismiss }: ToastsProps) {
  if (toasts.length === 0) return null;
  return (
    <div className="toasts">
      {toasts.map((toast) => (
        <Toast key={toast.id} toast={toast} onDismiss={onDismiss} />
      ))}
    </div>
  );
}

interface ToastProps {
  toast: ToastRecord;
  onDismiss: (id: number) => void;
}

function Toast({ toast, onDismiss }: ToastProps) {
  const [hovered, setHovered] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const remaining = useRef(TOAST_MS);
  const dismiss = useRef(onDismiss);
  dismiss.current = onDismiss;

  // The countdown runs only while not hovered; leaving the toast resumes it where it stopped.
  useEffect(() => {
    if (hovered || leaving) return;
    const started = Date.now();
    const timer = setTimeout(() => setLeaving(true), remaining.current);
    return () => {
      clearTimeout(timer);
      remaining.current = Math.max(0, remaining.current - (Date.now() - started));
    };
  }, [hovered, leaving]);

  useEffect(() => {
    if (!leaving) return;
    const timer = setTimeout(() => dismiss.current(toast.id), TOAST_LEAVE_MS);
    return () => clearTimeout(timer);
  }, [leaving, toast.id]);

  const Icon = KIND_ICON[toast.kind];
  return (
    <div
      className={leaving ? "toast leaving" : "toast"}
      data-kind={toast.kind}
      role={toast.kind === "error" ? "alert" : "status"}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onClick={() => setLeaving(true)}
    >
      <span className="toast-icon">
        <Icon size={14} />
      </span>
      <div className="toast-text">{toast.text}</div>
      <button
        type="button"
        className="toast-close"
        title="Закрыть"
        aria-label="Закрыть уведомление"
        onClick={(event) => {
          event.stopPropagation();
          setLeaving(true);
        }}
      >
        <IconClose size={13} />
      </button>
      <span className="toast-progress" style={{ animationPlayState: hovered ? "paused" : "running" }} />
    </div>
  );
}
