import { useState } from "react";

/** How the list last changed: how many messages it gained and where the newly arrived ones start. */
export interface Growth {
  chat: string | null;
  len: number;
  grew: number;
  /** Index of the first newly arrived row, or -1. */
  freshFrom: number;
}

/**
 * Updated while rendering, so the rows of the same render already know which
 * of them are fresh. A chat change starts over without fresh rows; so does a
 * list that was empty (a history that has just loaded is not news).
 */
export function useGrowth(chat: string | null, length: number, loading: boolean): Growth {
  const [growth, setGrowth] = useState<Growth>({ chat, len: 0, grew: 0, freshFrom: -1 });
  let next = growth;
  if (growth.chat !== chat) {
    next = { chat, len: length, grew: 0, freshFrom: -1 };
  } else if (growth.len !== length) {
    const delta = length - growth.len;
    next = { chat, len: length, grew: Math.max(0, delta), freshFrom: !loading && delta > 0 && growth.len > 0 ? growth.len : -1 };
  }
  if (next !== growth) setGrowth(next);
  return next;
}
