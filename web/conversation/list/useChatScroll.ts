// The message list's scrolling: it follows its bottom while the user is there,
// counts what arrives while they read further up, and lands on the bottom of a
// conversation when it opens (with a short glide unless motion is unwanted).
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import type { Growth } from "./useGrowth";

const BOTTOM_SLACK = 90;
const FIRST_LOAD_START = 0.85;
const FIRST_LOAD_TIMEOUT_MS = 900;

const reducedMotion = () =>
  typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;

interface ChatScrollInput {
  list: RefObject<HTMLDivElement>;
  chatId: string | null;
  messages: readonly unknown[];
  loading: boolean;
  typing: boolean;
  animations: boolean;
  growth: Growth;
  /** The last message is the user's own. */
  lastIsMine: boolean;
}

export function useChatScroll({ list, chatId, messages, loading, typing, animations, growth, lastIsMine }: ChatScrollInput) {
  const stuck = useRef(true);
  const animating = useRef(false);
  const positioned = useRef<string | null>(null);
  const [atBottom, setAtBottom] = useState(true);
  const [newCount, setNewCount] = useState(0);

  // The list's height when it was last sent to its bottom or last scrolled: a scroll
  // that comes with another height (a clamp after a picture's placeholder went, say)
  // is layout, not the user leaving the bottom.
  const seenHeight = useRef(0);
  const toBottom = useCallback(
    (smooth = false) => {
      const el = list.current;
      if (!el) return;
      seenHeight.current = el.scrollHeight;
      if (smooth) el.scrollTo({ top: el.scrollHeight, behavior: "smooth" });
      else el.scrollTop = el.scrollHeight;
    },
    [list],
  );
  const settle = useCallback(() => {
    stuck.current = true;
    setAtBottom(true);
    setNewCount(0);
  }, []);
  // Whether the list stands near enough its bottom to follow it.
  const place = useCallback(() => {
    const el = list.current;
    if (!el) return;
    const near = el.scrollHeight - el.scrollTop - el.clientHeight < BOTTOM_SLACK;
    stuck.current = near;
    setAtBottom(near);
    if (near) setNewCount(0);
  }, [list]);
  const stick = useCallback(() => {
    settle();
    toBottom();
  }, [settle, toBottom]);

  // Follow: a changed list stays on its bottom while the user is there. Scrolled
  // with the next frame, before it is painted: a scroll here would lay the list
  // out before the new row is even in the page. A first-load glide follows itself.
  useLayoutEffect(() => {
    if (!stuck.current) return;
    const frame = requestAnimationFrame(() => stuck.current && !animating.current && toBottom());
    return () => cancelAnimationFrame(frame);
  }, [messages, toBottom]);

  // Typing: bring the typing row into view.
  useLayoutEffect(() => {
    if (typing && stuck.current) toBottom(true);
  }, [typing, toBottom]);

  // A glide goes on while its chat stays open: arrivals evaluate the positioning
  // again, and cancelling it there would leave its smooth scroll running as if it
  // were the reader's. Only another chat, or the view going away, cancels it.
  const glide = useRef<(() => void) | null>(null);
  useLayoutEffect(() => () => glide.current?.(), [chatId]);

  // First-load positioning, once per visit of a chat.
  useLayoutEffect(() => {
    const el = list.current;
    if (!el || !chatId || loading || positioned.current === chatId) return;
    positioned.current = chatId;
    const visible = el.clientHeight;
    const max = el.scrollHeight - visible;
    if (max <= 0 || !animations || reducedMotion()) {
      toBottom();
      return;
    }
    animating.current = true;
    el.scrollTop = max - Math.min(FIRST_LOAD_START * visible, max);
    const frame = requestAnimationFrame(() => {
      toBottom(true);
      // Listened for only from here: the jump to the start above ends a scroll of its own.
      el.addEventListener("scrollend", finish);
    });
    const timer = setTimeout(finish, FIRST_LOAD_TIMEOUT_MS);
    // The reader's wheel or touch halts the glide where it is, and where that is
    // decides whether the list goes on following its bottom. An instant scroll
    // ends a smooth one, but writing the offset the list already has is no
    // scroll at all and leaves the glide running: step off it and back.
    const interrupt = () => {
      const top = el.scrollTop;
      el.scrollTop = top >= 1 ? top - 1 : top + 1;
      el.scrollTop = top;
      release();
      place();
    };
    el.addEventListener("wheel", interrupt, { passive: true });
    el.addEventListener("touchstart", interrupt, { passive: true });
    function release() {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      el!.removeEventListener("scrollend", finish);
      el!.removeEventListener("wheel", interrupt);
      el!.removeEventListener("touchstart", interrupt);
      animating.current = false;
      glide.current = null;
    }
    // Lands on the bottom: at the time-out, or at the end of a scroll that a retarget
    // cut short, the smooth scroll may still be on its way to an older bottom.
    function finish() {
      release();
      stick();
    }
    glide.current = release;
  }, [list, chatId, loading, messages.length, animations, toBottom, stick, place]);

  // A change of size keeps a user who is at the bottom there (or retargets the
  // glide): of what the list holds (a picture or video that comes in after its
  // row was laid out, a font that loads late), or of the list's own box (the
  // window, the composer's height). Neither sends a scroll event of its own.
  // The sizes are watched, not the load events: a renderer may show the picture
  // only in a later render, after its load event has passed.
  const empty = messages.length === 0;
  useEffect(() => {
    const el = list.current;
    if (!el || typeof ResizeObserver === "undefined") return;
    // A glide is sent on to the new bottom only when there is one: a second
    // smooth scroll beside the first (the observer's first call comes with no
    // growth at all) is one that halting the glide does not halt.
    const follow = () => {
      if (animating.current) el.scrollHeight !== seenHeight.current && toBottom(true);
      else if (stuck.current) toBottom();
    };
    const observer = new ResizeObserver(follow);
    observer.observe(el);
    for (const child of Array.from(el.children)) observer.observe(child);
    return () => observer.disconnect();
  }, [list, chatId, loading, empty, toBottom]);

  // Chat change: start on the bottom. A first-load glide that has just begun
  // ends there by itself, so it is not cut short by a jump; a chat that opens
  // loading is positioned once its rows are in, and reading its height now
  // would only lay its placeholders out ahead of the frame.
  useEffect(() => {
    if (animating.current || loading) settle();
    else stick();
  }, [chatId, settle, stick]);

  // Growth: an own message always brings the list down; others are counted while away.
  const lastIsMineRef = useRef(lastIsMine);
  lastIsMineRef.current = lastIsMine;
  useEffect(() => {
    if (growth.grew <= 0) return;
    if (lastIsMineRef.current) {
      if (animating.current) settle();
      else stick();
    } else if (!stuck.current) {
      setNewCount((count) => count + growth.grew);
    }
  }, [growth, stick]);

  const onScroll = useCallback(() => {
    const el = list.current;
    if (!el || animating.current) return;
    const seen = seenHeight.current;
    seenHeight.current = el.scrollHeight;
    // still showing the old bottom: the content changed under a user who stayed there
    const layout = seen > 0 && el.scrollHeight !== seen && el.scrollTop + el.clientHeight >= seen - 1;
    if (layout && stuck.current) {
      toBottom();
      return;
    }
    place();
  }, [list, toBottom, place]);

  const jump = useCallback(() => toBottom(true), [toBottom]);

  return { atBottom, newCount, onScroll, jump };
}
