// @vitest-environment node
// The framework's page scripts in a real Chromium, as a backend injects them:
// what the page sees of the bridge (framework/core/page_bridge.js) around a
// stand-in transport, the GTK transport and relay around a stand-in message
// handler, the GTK silent-notification and local-media shims, the GTK
// hand-over of pasted files and the GTK tooltip follower. Runs in a network
// namespace with only loopback.
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, test } from "vitest";
import { probesRunnable, runProbe } from "./run-probe.mjs";

const PROBE = join(dirname(fileURLToPath(import.meta.url)), "page-scripts.probe.mjs");

// Each case's own shape; the probe prints them as JSON.
type Results = Record<string, any>;

describe.skipIf(!probesRunnable)("page scripts in Chromium", () => {
  let r: Results;
  beforeAll(async () => {
    r = await runProbe<Results>(PROBE, "page scripts probe", 90_000);
  }, 100_000);

  test("the bridge is in place before the page's own scripts, with its window's label, and cannot be replaced", () => {
    expect(r.bridge).toMatchObject({ pageSawBridge: "object", label: "main", kept: true });
    expect(r.twice).toEqual({ label: "main", key: "k".repeat(64) });
  });

  test("invoke resolves with the answer and rejects with the error text", () => {
    const { value, noArgs, nothing, refused, bare, sentFirst } = r.bridge;
    expect(sentFirst).toEqual({ key: "k".repeat(64), cmd: "value", args: { a: [1, 2] } });
    expect(value).toEqual({ value: { echoed: { a: [1, 2] } } });
    expect(noArgs).toEqual({ value: { echoed: {} } });
    expect(nothing).toEqual({ value: null });
    expect(refused).toEqual({ error: "Command refused: not allowed", type: "string" });
    expect(bare).toEqual({ error: "invoke failed", type: "string" });
    expect(r.bridge.later).toEqual(["later.first", "later.second"]);
  });

  test("events reach their listeners; an ended listener is forgotten and unsubscribed once", () => {
    const { got, sent, errors } = r.events;
    expect(got).toEqual({ a: [{ n: 1 }], b: [{ n: 1 }, { n: 2 }], other: [] });
    expect(errors).toEqual(["listener failed", "listener failed"]);
    expect(sent).toEqual([
      { cmd: "event.listen", args: { event: "tick", handler: 1 } },
      { cmd: "event.listen", args: { event: "tick", handler: 2 } },
      { cmd: "event.listen", args: { event: "tick", handler: 3 } },
      { cmd: "event.listen", args: { event: "tock", handler: 4 } },
      { cmd: "event.unlisten", args: { event: "tick", handler: 1 } },
      { cmd: "event.emit", args: { event: "tick", payload: { n: 3 } } },
      { cmd: "event.emit", args: { event: "bare", payload: null } },
    ]);
    expect(r.reloaded).toEqual({ heard: false, sent: 0 });
  });

  test("a primary press on the drag region drags, a double click toggles maximize; other presses do nothing", () => {
    expect(r.drag).toEqual({
      press: ["window.start_dragging"],
      doubleClick: ["window.start_dragging", "window.internal_toggle_maximize"],
      secondary: [],
      child: [],
    });
  });

  test("GTK: calls cross the relay and their answers come back to their own calls, in any order", () => {
    const { answers, posted } = r.gtk;
    expect(answers).toEqual([{ value: "first" }, { value: "second" }, { error: "Error: handler gone" }]);
    expect(posted).toEqual([
      { key: "k".repeat(64), cmd: "first", args: { n: 1 } },
      { key: "k".repeat(64), cmd: "second", args: {} },
      { key: "k".repeat(64), cmd: "broken", args: {} },
    ]);
  });

  test("GTK: a silent notification is marked in the tag the web view sees, an untagged one with a tag of its own", () => {
    const { read, seen } = r.silent;
    expect(read).toEqual(["", "", "u1", "", "u2", ""]);
    const mark = "\u2063silent\u2063", untagged = "\u2063silent untagged\u2063";
    expect(seen.slice(2, 5)).toEqual([mark + "u1", "", "u2"]);
    // No two untagged ones share a tag, not even across a reload: the web view would let one replace the other.
    const own = [seen[0], seen[1], seen[5]];
    expect(own.every((tag: string) => tag.startsWith(untagged))).toBe(true);
    expect(new Set(own).size).toBe(3);
  });

  test("GTK: a local address plays from its bytes, the latest one asked for wins; another address is left alone", () => {
    expect(r.media).toEqual({
      latest: { data: true, fast: true, kept: true },
      setAttribute: true,
      constructed: true,
      foreign: "https://elsewhere.invalid/x.wav",
    });
  });

  test("GTK: pasted files reach the focused element in a paste event, in order, as text names; said whether it was taken", () => {
    expect(r.paste).toEqual({
      taken: true,
      notTaken: false,
      gone: false,
      targetLeft: false,
      inFrame: false,
      seen: [
        {
          target: "field",
          bubbles: true,
          files: [
            ["image.png", "image/png", [0x89, 0x50, 0, 0xff]],
            ["<img src=x onerror=alert(1)>.txt", "text/plain", [0x31]],
            ["k.txt", "text/plain", [0x6b]],
          ],
        },
        { target: "other", bubbles: true, files: [["a.txt", "", [0x61]]] },
      ],
    });
  });

  test("GTK: a press holds the tooltips back until the pointer is over another title; a title gone from under it has the view look", () => {
    expect(r.tooltips).toEqual({ press: ["hold"], sameTitle: [], otherTitle: ["free"], goneFromUnderPointer: ["look"] });
  });
});
