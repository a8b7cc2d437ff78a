import { forwardRef, type ButtonHTMLAttributes } from "react";

/** A button whose title and accessible label are one text (icon buttons have no other). */
export const TitledButton = forwardRef<HTMLButtonElement, { label: string } & ButtonHTMLAttributes<HTMLButtonElement>>(
  function TitledButton({ label, ...rest }, ref) {
    return <button ref={ref} type="button" title={label} aria-label={label} {...rest} />;
  },
);
