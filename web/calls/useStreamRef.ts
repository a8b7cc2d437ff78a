import { useLayoutEffect, useRef } from "react";

/**
 * A ref for a media element that shows `stream`. Checked after every render,
 * not only when the stream or the phase changes: an element that a layout
 * change mounts later must get its stream too.
 */
export function useStreamRef<E extends HTMLMediaElement>(stream: MediaStream | null) {
  const ref = useRef<E>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    if (element && element.srcObject !== stream) element.srcObject = stream;
  });
  return ref;
}
