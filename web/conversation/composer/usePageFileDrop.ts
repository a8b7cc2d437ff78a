import { useEffect, useRef, useState } from "react";

const carriesFiles = (event: DragEvent) => [...(event.dataTransfer?.types ?? [])].includes("Files");

/**
 * Files dragged anywhere over the page: whether such a drag is over it (for the
 * drop hint), and the dropped files handed to onFiles. A file drag's drop never
 * falls through to the web view, which would open the file in place of the page.
 */
export function usePageFileDrop(onFiles: (files: File[]) => void): boolean {
  const [dragOver, setDragOver] = useState(false);
  const handle = useRef(onFiles);
  handle.current = onFiles;

  useEffect(() => {
    let depth = 0;
    const onEnter = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      depth += 1;
      setDragOver(true);
    };
    const onOver = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    };
    const onLeave = () => {
      depth -= 1;
      if (depth <= 0) {
        depth = 0;
        setDragOver(false);
      }
    };
    const onDrop = (event: DragEvent) => {
      depth = 0;
      setDragOver(false);
      const files = [...(event.dataTransfer?.files ?? [])];
      if (files.length === 0 && !carriesFiles(event)) return;
      event.preventDefault();
      if (files.length > 0) handle.current(files);
    };
    document.addEventListener("dragenter", onEnter);
    document.addEventListener("dragover", onOver);
    document.addEventListener("dragleave", onLeave);
    document.addEventListener("drop", onDrop);
    return () => {
      document.removeEventListener("dragenter", onEnter);
      document.removeEventListener("dragover", onOver);
      document.removeEventListener("dragleave", onLeave);
      document.removeEventListener("drop", onDrop);
    };
  }, []);

  return dragOver;
}
