// The emoji panel's lists: most of what the panel weighs, and data rather than
// code, so they are a file of the client's own (emojiLists.json) that the page
// fetches when the panel first opens, not part of the script that every start
// loads. Loaded once and kept for the session; a failed load is forgotten, so
// the next open tries again.
import listsUrl from "./emojiLists.json?url&no-inline";

/** Each category's emoji, by the category's id. */
export type EmojiLists = Readonly<Record<string, readonly string[]>>;

let lists: EmojiLists | undefined;
let loading: Promise<EmojiLists> | undefined;

/** The lists, when they have loaded already. */
export const loadedEmojiLists = () => lists;

const readable = (value: unknown): value is EmojiLists =>
  typeof value === "object" &&
  value !== null &&
  Object.values(value).every((list) => Array.isArray(list) && list.every((emoji) => typeof emoji === "string"));

export function loadEmojiLists(): Promise<EmojiLists> {
  loading ??= fetch(listsUrl)
    // (the shell answers a file it lacks with the page, which json() refuses)
    .then((response) => (response.ok ? response.json() : null))
    .then((value: unknown) => {
      if (!readable(value)) throw new Error("emoji lists unreadable");
      return (lists = value);
    })
    .catch((error: unknown) => {
      loading = undefined;
      throw error;
    });
  return loading;
}
