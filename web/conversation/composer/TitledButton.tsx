import type { ButtonHTMLAttributes } from "react";

/** A button whose title and accessible label are one text (icon buttons have no other). */
export function TitledButton({ label, ...rest }: { label: string } & ButtonHTMLAttributes<HTMLButtonElement>) {
  return <button type="button" title={label} aria-label={label} {...rest} />;
}
