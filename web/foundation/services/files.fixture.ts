// Test helper: every file id asked of the mocked file cache gets a promise that
// the test settles by hand.
import { act } from "@testing-library/react";
import { vi } from "vitest";
import { fileUrl } from "./files";

const pending = new Map<string, { resolve: (url: string) => void; reject: (e: Error) => void }>();

/** Call in beforeEach, with the file cache (`files.ts` beside this) mocked in the test file. */
export function holdFiles(): void {
  pending.clear();
  vi.mocked(fileUrl).mockClear();
  vi.mocked(fileUrl).mockImplementation((id) => new Promise((resolve, reject) => pending.set(id, { resolve, reject })));
}

export const askedFor = () => vi.mocked(fileUrl).mock.calls.map(([id]) => id);

/** Answers the download of `id` with `url`, or fails it when `url` is null. */
export const settleFile = (id: string, url: string | null) =>
  act(async () => {
    const entry = pending.get(id);
    if (!entry) throw new Error(`no download of ${id} was asked for`);
    if (url === null) entry.reject(new Error("404"));
    else entry.resolve(url);
  });
