// A page that lays the chat view out in a real browser, for the scrolling
// tests and the render benchmark: chat-view-server.mjs bundles it, and they drive
// it through `window.ChatHarness`.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
// the style sheet as the page has it: the foundation's rules, the chat view's own, then the rules that change them
import "../../web/foundation/styles/foundation.css";
import { setPref } from "../../web/foundation/services/prefs";
import type { FriendRecord, MessageRecord, UserRecord } from "../../web/foundation/types";
import { ChatView } from "../../web/conversation/ChatView";
import { friendConversation } from "../../web/main-screen/friendConversation";
import "../../web/foundation/styles/adaptive.css";

const me: UserRecord = { id: "me", username: "me", display_name: "Я", bio: "", avatar_color: "#6d5efc", created_at: "" };
const friendOf = (id: string): FriendRecord => ({
  ...me,
  id,
  username: id,
  display_name: "Собеседник " + id,
  status: "accepted",
  direction: "outgoing",
  online: true,
  last_seen: "",
  unread: 0,
});

/** The attachment of a message of `kind`, or none for a text. */
function attachmentOf(kind: string, serial: number): MessageRecord["attachment"] {
  switch (kind) {
    case "image":
      return { id: "f" + serial, filename: `photo-${serial}.jpg`, mime: "image/jpeg", size: 120_000, width: 1280, height: 960 };
    case "gif":
      return { id: "f" + serial, filename: `clip-${serial}.mp4`, mime: "video/mp4", size: 90_000, width: 480, height: 300 };
    case "video":
      return { id: "f" + serial, filename: `film-${serial}.mp4`, mime: "video/mp4", size: 900_000, width: 1920, height: 1080 };
    default:
      return null;
  }
}

let serial = 0;
function message(sender: string, kind = "text", body?: string): MessageRecord {
  serial += 1;
  return {
    id: "m" + serial,
    sender_id: sender,
    recipient_id: sender === "me" ? "peer" : "me",
    body:
      body ??
      (serial % 4 === 0 ? `Сообщение ${serial}: строка подлиннее, чтобы пузыри были разной высоты и ширины.` : `Сообщение ${serial}`),
    kind,
    attachment: attachmentOf(kind, serial),
    created_at: new Date(Date.now() - 3_600_000 + serial * 1000).toISOString(),
    deleted: false,
  };
}

const nothing = () => {};
const root = createRoot(document.getElementById("root")!);

/** The open friend chat and what its owner holds. */
interface Shown {
  friend: FriendRecord | null;
  messages: MessageRecord[];
  loading: boolean;
  typing: boolean;
}
let props: Shown = { friend: null, messages: [], loading: false, typing: false };

function show(next: Partial<Shown>) {
  props = { ...props, ...next };
  const { friend, messages, loading, typing } = props;
  const conversation =
    friend &&
    friendConversation(friend, {
      meId: me.id,
      messages,
      loading,
      typing,
      sendText: nothing,
      sendAttachment: nothing,
      retrySend: nothing,
      requestDelete: nothing,
      sendTyping: nothing,
      startCall: nothing,
      openProfile: nothing,
      close: nothing,
    });
  flushSync(() =>
    root.render(<ChatView me={me} conversation={conversation} callBusy={false} onError={nothing} onOpenImage={nothing} />),
  );
}

const list = () => document.querySelector<HTMLElement>(".messages")!;

// What the probes wait on. A probe may hold the page's clock (its timers, frames
// and time) to keep the view's own timers still; these waits run on the page's
// real frames and time, taken here before that.
const realFrame = window.requestAnimationFrame.bind(window);
const now = performance.now.bind(performance);
const GLIDE_TIME_OUT_MS = 900;
const REST_FRAMES = 3;
const PATIENCE_MS = 30_000;

let openedAt = 0;
// The list ended a scroll on its bottom since the chat opened.
let endedOnBottom = false;
// A scroll was set whose scroll event the list has not sent yet.
let scrollPending = false;
document.addEventListener(
  "scroll",
  (event) => {
    if (event.target === list()) scrollPending = false;
  },
  true,
);
document.addEventListener(
  "scrollend",
  (event) => {
    if (event.target === list() && state().fromBottom < 1) endedOnBottom = true;
  },
  true,
);

export type ListState = ReturnType<typeof state>;

/** Where the list stands now. */
export function state() {
  const el = list();
  return {
    fromBottom: el.scrollHeight - el.scrollTop - el.clientHeight,
    scrollTop: el.scrollTop,
    clientHeight: el.clientHeight,
    scrollHeight: el.scrollHeight,
    jump: document.querySelector(".jump-btn")?.textContent ?? null,
  };
}

/** Opens a chat: its history loads first, then `count` messages arrive at once. */
export function open(chat: string, count: number, kind = "text") {
  show({ friend: friendOf(chat), loading: true, messages: [] });
  show({ loading: false, messages: Array.from({ length: count }, (_, i) => message(i % 3 === 2 ? "me" : chat, kind)) });
  openedAt = now();
  endedOnBottom = false;
}

/** Leaves the conversation for the welcome hero. */
export function close() {
  show({ friend: null, messages: [] });
}

let base: MessageRecord[] = [];
/** Remembers the list as it stands, to return to it with `restore`. */
export function keep() {
  base = props.messages;
}
export function restore() {
  show({ messages: base });
}

/** Appends `count` messages; with `body`, each of them carries it. */
export function append(count: number, sender: "me" | "peer" = "peer", body?: string) {
  const from = sender === "me" ? "me" : props.friend!.id;
  show({ messages: [...props.messages, ...Array.from({ length: count }, () => message(from, "text", body))] });
}

export function typing(on: boolean) {
  show({ typing: on });
}

export function scrollToFromBottom(distance: number) {
  const el = list();
  const from = el.scrollTop;
  el.scrollTop = el.scrollHeight - el.clientHeight - distance;
  if (el.scrollTop !== from) scrollPending = true;
}

/** Resolves after `count` of the page's frames. */
export async function frames(count = 1) {
  for (let i = 0; i < count; i++) await new Promise(realFrame);
}

/** Whether `check` came to hold on one of the page's frames within a generous limit. */
export async function frameWhen(check: () => boolean) {
  const limit = now() + PATIENCE_MS;
  while (now() < limit) {
    await frames();
    if (check()) return true;
  }
  return false;
}

/** The glide that opening a chat sets going is over: the list ended a scroll on its bottom, or the glide's time-out has passed. */
export const glideOver = () => endedOnBottom || now() - openedAt >= GLIDE_TIME_OUT_MS;

/**
 * The list's state once what the last change set going has run: its scroll event
 * sent, `until` holding and nothing changed for a few frames running. A wait that
 * outlasts a generous limit answers the state as it stands, marked `waitedOut`,
 * for the test to show what it saw.
 */
export async function settled(until: (s: ListState) => boolean = () => true): Promise<ListState & { waitedOut?: true }> {
  const limit = now() + PATIENCE_MS;
  let last = "";
  let still = 0;
  for (;;) {
    await frames();
    const s = state();
    const seen = JSON.stringify(s);
    still = seen === last && !scrollPending && until(s) ? still + 1 : 0;
    last = seen;
    if (still >= REST_FRAMES) return s;
    if (now() > limit) return { ...s, waitedOut: true };
  }
}

export { setPref };
