import { useRef } from "react";

/**
 * A hidden file input and the function that opens it. The input is emptied
 * after every choice, so that the same file can be chosen again.
 */
export function useFilePicker(accept: string, onFile: (file: File) => void, testId: string) {
  const ref = useRef<HTMLInputElement>(null);
  const input = (
    <input
      ref={ref}
      type="file"
      accept={accept}
      hidden
      data-testid={testId}
      onChange={(event) => {
        const element = event.currentTarget;
        const file = element.files?.[0];
        element.value = "";
        if (file) onFile(file);
      }}
    />
  );
  return { open: () => ref.current?.click(), input };
}
