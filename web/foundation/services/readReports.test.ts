import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { readReports } from "./readReports";

describe("read reports", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  /** A sender whose requests answer when told to, in order; `fail` makes the next answer an error. */
  function server() {
    const sent: string[] = [];
    const answers: Array<(ok: boolean) => void> = [];
    const send = (peer: string) =>
      new Promise<void>((resolve, reject) => {
        sent.push(peer);
        answers.push((ok) => (ok ? resolve() : reject(new Error("down"))));
      });
    const answer = async (ok = true) => {
      answers.shift()!(ok);
      await vi.runAllTimersAsync();
    };
    return { sent, send, answer };
  }

  it("a burst of arrivals while one report is on its way is covered by one more, sent after it", async () => {
    const s = server();
    const report = readReports(s.send);
    for (let i = 0; i < 500; i++) report("u2", true);
    await vi.runAllTimersAsync();
    expect(s.sent).toEqual(["u2"]);
    await s.answer();
    expect(s.sent).toEqual(["u2", "u2"]);
    await s.answer();
    report("u2");
    expect(s.sent).toEqual(["u2", "u2", "u2"]);
  });

  it("each chat has its own, and a failed report does not stop the next", async () => {
    const s = server();
    const report = readReports(s.send);
    report("u2");
    report("u3");
    report("u2");
    expect(s.sent).toEqual(["u2", "u3"]);
    await s.answer(false);
    expect(s.sent).toEqual(["u2", "u3", "u2"]);
    await s.answer();
    await s.answer();
    report("u2");
    expect(s.sent).toEqual(["u2", "u3", "u2", "u2"]);
  });

  it("one arrival's report waits for the task that draws it", async () => {
    const s = server();
    readReports(s.send)("u2", true);
    expect(s.sent).toEqual([]);
    await vi.runAllTimersAsync();
    expect(s.sent).toEqual(["u2"]);
  });
});
