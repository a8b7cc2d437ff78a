// Hands on what arrives at most once per drawn frame: an item that comes while
// nothing was handed on since the last frame goes on at once, and what follows it
// within that frame waits for the next one, to go on together just before it is
// drawn. A message alone shows as soon as it comes; a burst of a thousand costs
// a render per screen frame instead of one per item.

/**
 * A view that draws no frames (hidden, covered) still gets what waits after this
 * (or as soon as a hidden page's timers run): the first of a quiet spell always
 * goes on at once.
 */
export const UNDRAWN_FLUSH_MS = 100;

export interface FrameQueue<T> {
  push(item: T): void;
  /** Hands on at once what is waiting: before anything that must come after it. */
  flush(): void;
  /** Forgets what is waiting. */
  drop(): void;
}

export function frameQueue<T>(deliver: (items: T[]) => void): FrameQueue<T> {
  let items: T[] = [];
  // something was handed on since the last frame: what comes now waits for the next
  let handedOn = false;
  let frame: number | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const cancel = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    if (timer !== null) clearTimeout(timer);
    frame = timer = null;
  };
  const nextFrame = () => {
    cancel();
    handedOn = false;
    if (items.length > 0) handOn();
  };
  const schedule = () => {
    frame = requestAnimationFrame(nextFrame);
    timer = setTimeout(nextFrame, UNDRAWN_FLUSH_MS);
  };
  const handOn = () => {
    const due = items;
    items = [];
    if (!handedOn) {
      handedOn = true;
      schedule();
    }
    deliver(due);
  };

  return {
    push(item) {
      items.push(item);
      if (!handedOn) handOn();
    },
    flush() {
      if (items.length > 0) handOn();
    },
    drop() {
      cancel();
      items = [];
      handedOn = false;
    },
  };
}
