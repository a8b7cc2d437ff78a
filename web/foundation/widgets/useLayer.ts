import { useCallback, useRef } from "react";

/** Stacking levels of the views that cover the window, as their style rules place them. */
export const LAYER_DIALOG = 60;
export const LAYER_CALL = 80;
export const LAYER_LIGHTBOX = 95;
export const LAYER_MENU = 100;

interface Layer {
  element: Element;
  level: number;
}

const open = new Set<Layer>();
// what waits for the window to be uncovered
const uncoverWaits = new Set<() => void>();

function layersChanged() {
  if (open.size > 0 || uncoverWaits.size === 0) return;
  // looked at once the commit is done: an element replaced within one commit never left
  queueMicrotask(() => {
    if (open.size > 0) return;
    for (const run of [...uncoverWaits]) {
      uncoverWaits.delete(run);
      run();
    }
  });
}

/**
 * Runs `run` now when no view covers the window, else once the last one has
 * gone; answers the function that cancels a run still waiting.
 */
export function whenUncovered(run: () => void): () => void {
  if (open.size === 0) {
    run();
    return () => {};
  }
  // each call its own entry: a function given twice is cancelled once per call
  const entry = () => run();
  uncoverWaits.add(entry);
  return () => {
    uncoverWaits.delete(entry);
  };
}

/** Higher level first; of two on one level the later in the page is drawn on top. */
function topLayer(): Layer | null {
  let top: Layer | null = null;
  for (const layer of open) {
    if (
      !top ||
      layer.level > top.level ||
      (layer.level === top.level && top.element.compareDocumentPosition(layer.element) & Node.DOCUMENT_POSITION_FOLLOWING)
    )
      top = layer;
  }
  return top;
}

/**
 * Counts the element given to `ref` among the views over the window while it is on the page,
 * so that a key meant for the top view (Escape) is taken by that one alone: `isTop` says
 * whether it is the top one now.
 */
export function useLayer(level: number) {
  const layer = useRef<Layer | null>(null);
  const ref = useCallback(
    (element: Element | null) => {
      if (layer.current) open.delete(layer.current);
      layer.current = element && { element, level };
      if (layer.current) open.add(layer.current);
      layersChanged();
    },
    [level],
  );
  const isTop = useCallback(() => layer.current !== null && topLayer() === layer.current, []);
  return { ref, isTop };
}
