import { Component, type ReactNode } from "react";

/** The notice of a screen or pane that failed to draw. */
export const SCREEN_FAULT = "Не удалось показать эту часть окна";

interface ErrorBoundaryProps {
  /** The short notice shown in place of what failed. */
  notice: string;
  /** The class of the notice's box, so it takes the place of what failed. */
  className?: string;
  /** Offers to draw the part again (a fault may have passed). */
  retry?: boolean;
  /** Another value draws the part afresh (another chat is shown in it). */
  resetKey?: string | null;
  children: ReactNode;
}

/**
 * Keeps a fault in drawing to its own place: the part shows a short notice and
 * the rest of the window keeps working. Without it React leaves the page blank.
 */
export class ErrorBoundary extends Component<ErrorBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown) {
    console.error("view failed", error);
  }

  componentDidUpdate(previous: ErrorBoundaryProps) {
    if (this.state.failed && previous.resetKey !== this.props.resetKey) this.setState({ failed: false });
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className={`view-fault ${this.props.className ?? ""}`.trim()} role="alert">
        <span>{this.props.notice}</span>
        {this.props.retry && (
          <button type="button" className="btn btn-ghost" onClick={() => this.setState({ failed: false })}>
            Повторить
          </button>
        )}
      </div>
    );
  }
}
