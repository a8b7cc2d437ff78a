import { act, renderHook } from "@testing-library/react";
import { StrictMode } from "react";
import { beforeEach, expect, test, vi } from "vitest";
import { api } from "../foundation/services/api";
import { realtime, type RealtimeHandler, type ServerMessage } from "../foundation/services/realtime";
import type { FriendRecord } from "../foundation/types";
import { installFakeRtc } from "./rtc.fixture";
import { useCall } from "./useCall";

vi.mock("../foundation/services/realtime", () => ({ realtime: { send: vi.fn(), on: vi.fn() } }));
vi.mock("../foundation/services/api", () => ({ api: { ice: vi.fn() } }));
vi.mock("../foundation/services/sounds", () => ({ playSound: vi.fn(async () => {}), stopSound: vi.fn() }));

const handlers = new Set<RealtimeHandler>();
const deliver = (message: ServerMessage) => act(() => handlers.forEach((h) => h(message)));
const BORIS = { id: "u2", display_name: "Борис" } as FriendRecord;

beforeEach(() => {
  handlers.clear();
  installFakeRtc();
  vi.mocked(realtime.on).mockReset().mockImplementation((handler) => {
    handlers.add(handler);
    return () => handlers.delete(handler);
  });
  vi.mocked(realtime.send).mockReset().mockReturnValue(true);
  vi.mocked(api.ice).mockReset().mockResolvedValue({ ice_servers: [{ urls: "turn:127.0.0.1:3478" }] });
});

test("the handler is subscribed once per lookup, the phase is rendered, and the peer comes from the lookup", () => {
  const lookup = vi.fn((): FriendRecord | null => BORIS);
  const { result, rerender, unmount } = renderHook(({ find }) => useCall(find), {
    initialProps: { find: lookup },
    wrapper: StrictMode,
  });
  expect(handlers.size).toBe(1);
  deliver({ type: "call_offer", from: "u2", sdp: { type: "offer", sdp: "o" }, video: false });
  expect(result.current).toMatchObject({ phase: "ringing-in", peer: BORIS });
  const other = vi.fn((): FriendRecord | null => null);
  rerender({ find: other });
  expect(handlers.size).toBe(1);
  unmount();
  expect(handlers.size).toBe(0);
});

test.each([
  ["the main screen going away (sign-out)", (unmount: () => void) => unmount()],
  ["the page closing", () => window.dispatchEvent(new Event("pagehide"))],
])("%s during a call ends it: the peer is told and the devices are released", async (_title, leave) => {
  const { result, unmount } = renderHook(() => useCall(() => BORIS));
  await act(async () => {
    result.current.startCall(BORIS, true);
  });
  const local = result.current.localStream!;
  expect(local.getTracks()).toHaveLength(2);
  act(() => leave(unmount));
  expect(vi.mocked(realtime.send).mock.calls.at(-1)![0]).toEqual({ type: "call_end", to: "u2" });
  expect(local.getTracks().every((t) => t.readyState === "ended")).toBe(true);
  unmount();
});
