import type { ReactNode } from "react";

interface CardProps {
  title?: ReactNode;
  hint?: ReactNode;
  pad?: boolean;
  danger?: boolean;
  children?: ReactNode;
}

/** A settings card: a head when there is a title or hint, a body when there are children. */
export function Card({ title, hint, pad, danger, children }: CardProps) {
  const hasHead = Boolean(title) || Boolean(hint);
  return (
    <section className={danger ? "card danger-zone" : "card"}>
      {hasHead && (
        <div className="card-head">
          {title && <h3>{title}</h3>}
          {hint && <p>{hint}</p>}
        </div>
      )}
      {children !== undefined && children !== null && children !== false && (
        <div className={pad ? "card-body pad" : "card-body"}>{children}</div>
      )}
    </section>
  );
}
