import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { api, BAD_ANSWER } from "../foundation/services/api";
import { resetPrefs, setPref } from "../foundation/services/prefs";
import { decodeServerMessage, realtime } from "../foundation/services/realtime";
import { playSound, stopSound } from "../foundation/services/sounds";
import type { FriendRecord } from "../foundation/types";
import { CallController } from "./CallController";
import { CALL_ERRORS } from "./errors";
import { FakePeerConnection, FakeStream, FakeTrack, installFakeRtc, type fakeDevices } from "./rtc.fixture";

vi.mock("../foundation/services/realtime", async (original) => ({
  ...(await original<typeof import("../foundation/services/realtime")>()),
  realtime: { send: vi.fn(), on: vi.fn() },
}));
vi.mock("../foundation/services/api", async (original) => ({
  ...(await original<typeof import("../foundation/services/api")>()),
  api: { ice: vi.fn() },
}));
vi.mock("../foundation/services/sounds", () => ({ playSound: vi.fn(), stopSound: vi.fn() }));

const TURN = [{ urls: "turn:127.0.0.1:3478?transport=udp", username: "1:u1", credential: "c" }];
const friend = (id: string, name = "Борис"): FriendRecord => ({
  id,
  username: id,
  display_name: name,
  bio: "",
  avatar_color: "#10b981",
  created_at: "2026-01-01T00:00:00Z",
  status: "accepted",
  direction: "outgoing",
  online: true,
  last_seen: "",
  unread: 0,
});
const BORIS = friend("u2");
const OFFER = { type: "offer", sdp: "remote-offer" };

let devices: ReturnType<typeof fakeDevices>;
let c: CallController;

const sent = () => vi.mocked(realtime.send).mock.calls.map(([m]) => m);
const sentTypes = () => sent().map((m) => m.type);
const played = () => vi.mocked(playSound).mock.calls.map(([id, o]) => (o?.loop ? id + "*" : id));
const stopped = () => vi.mocked(stopSound).mock.calls.map(([id]) => id);
const pc = () => FakePeerConnection.made.at(-1)!;
const settle = () => vi.advanceTimersByTimeAsync(0);
/** A frame as the socket hands it on: decoded, and dropped when it does not decode. */
const receive = (frame: Record<string, unknown>) => {
  const message = decodeServerMessage(frame);
  if (message) c.handle(message);
};

/** A call placed to Boris and answered, up to "connecting" (or "active"). */
async function outgoing(video = false, connected = false) {
  c.startCall(BORIS, video);
  await settle();
  receive({ type: "call_answer", from: "u2", sdp: { type: "answer", sdp: "a" } });
  await settle();
  if (connected) pc().reach("connected");
}

/** A call offered by Boris and accepted. */
async function incoming(video = false) {
  receive({ type: "call_offer", from: "u2", sdp: OFFER, video });
  c.acceptCall();
  await settle();
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  resetPrefs();
  devices = installFakeRtc();
  vi.mocked(realtime.send).mockReset().mockReturnValue(true);
  vi.mocked(api.ice).mockReset().mockResolvedValue({ ice_servers: TURN });
  vi.mocked(playSound).mockReset().mockResolvedValue();
  vi.mocked(stopSound).mockReset();
  c = new CallController();
  c.lookupFriend = (id) => (id === "u2" ? BORIS : null);
});
afterEach(() => {
  c.stopMeter();
  vi.useRealTimers();
});

describe("placing a call", () => {
  test("rings at once, captures, builds the connection and sends the offer", async () => {
    setPref("micDeviceId", "mic-7");
    c.startCall(BORIS, true);
    expect(c.view).toMatchObject({ phase: "ringing-out", peer: BORIS, withVideo: true, error: null });
    expect(played()).toEqual(["outgoing*"]);
    await settle();

    expect(devices.getUserMedia).toHaveBeenCalledWith({
      audio: { echoCancellation: true, noiseSuppression: true, autoGainControl: true, deviceId: { exact: "mic-7" } },
      video: { width: { ideal: 1280 }, height: { ideal: 720 } },
    });
    expect(pc().config).toEqual({ iceServers: TURN, bundlePolicy: "max-bundle", iceTransportPolicy: "relay" });
    expect(pc().getSenders().map((s) => s.track?.kind)).toEqual(["audio", "video"]);
    // startWithVideo is off by default: the camera is captured but dark.
    expect(c.view.cameraOff).toBe(true);
    expect(c.cameraTrack!.enabled).toBe(false);
    expect(sent()).toEqual([{ type: "call_offer", to: "u2", sdp: { type: "offer", sdp: "offer-sdp" }, video: true }]);
    expect(c.phase).toBe("ringing-out");
  });

  test.each([
    [true, "relay"],
    [false, "all"],
  ])("relayCalls %s gives the transport policy %s; a voice call adds a track-less video transceiver", async (relay, policy) => {
    setPref("relayCalls", relay);
    c.startCall(BORIS, false);
    await settle();
    expect(pc().config.iceTransportPolicy).toBe(policy);
    expect(devices.getUserMedia.mock.calls[0][0].video).toBe(false);
    expect(pc().addTransceiverCalls).toEqual(["video"]);
    expect(pc().getTransceivers()[1].direction).toBe("sendrecv");
  });

  test("does nothing while a call is under way", async () => {
    c.startCall(BORIS, false);
    c.startCall(friend("u3"), true);
    await settle();
    expect(c.view.peer).toBe(BORIS);
    expect(devices.getUserMedia).toHaveBeenCalledTimes(1);
  });

  const noMessage = new DOMException("", "NotReadableError");
  test.each([
    ["a capture failure with its message", () => devices.getUserMedia.mockRejectedValueOnce(new Error("Permission denied")), "Permission denied"],
    ["a device error without a message", () => devices.getUserMedia.mockRejectedValueOnce(noMessage), CALL_ERRORS.start],
    ["a failed ICE-server fetch", () => vi.mocked(api.ice).mockRejectedValueOnce(new Error("Нет связи с сервером")), "Нет связи с сервером"],
    ["an ICE answer without ice_servers", () => vi.mocked(api.ice).mockResolvedValueOnce({} as never), CALL_ERRORS.noIceServers],
    ["an ICE answer that the record check refuses", () => vi.mocked(api.ice).mockRejectedValueOnce(new Error(BAD_ANSWER)), CALL_ERRORS.noIceServers],
    ["an ICE list with an entry that is no record", () => vi.mocked(api.ice).mockResolvedValueOnce({ ice_servers: [null] } as never), CALL_ERRORS.noIceServers],
    ["forced relay with no TURN entry", () => vi.mocked(api.ice).mockResolvedValueOnce({ ice_servers: [{ urls: "stun:127.0.0.1:3478" }] }), CALL_ERRORS.noRelay],
    ["a failed offer", () => vi.spyOn(FakePeerConnection.prototype, "addTrack").mockImplementationOnce(() => { throw "odd"; }), CALL_ERRORS.start],
  ])("%s ends the start at once: idle, its error, sounds stopped, devices released, nothing sent", async (_title, arrange, error) => {
    arrange();
    c.startCall(BORIS, true);
    await settle();
    expect(c.view).toMatchObject({ phase: "idle", error, peer: null, localStream: null });
    expect(stopped()).toContain("outgoing");
    expect(sent()).toEqual([]);
    for (const capture of devices.captures) for (const t of capture.getTracks()) expect(t.readyState).toBe("ended");
    for (const made of FakePeerConnection.made) expect(made.closed).toBe(true);
  });

  test.each([
    [[{ urls: ["stun:127.0.0.1:3478", "turns:relay.example:5349"] }], true],
    [[{ urls: "TURN:127.0.0.1:3478" }], true],
    [[{ urls: "stun:127.0.0.1:3478" }, { urls: ["stun:127.0.0.2:3478"] }], false],
  ])("a relay among %j: the call goes ahead %s", async (servers, goesAhead) => {
    vi.mocked(api.ice).mockResolvedValueOnce({ ice_servers: servers });
    c.startCall(BORIS, false);
    await settle();
    expect(sentTypes()).toEqual(goesAhead ? ["call_offer"] : []);
  });

  test("with direct paths allowed, an answer without a relay is used as it is", async () => {
    setPref("relayCalls", false);
    vi.mocked(api.ice).mockResolvedValueOnce({ ice_servers: [] });
    c.startCall(BORIS, false);
    await settle();
    expect(pc().config).toMatchObject({ iceServers: [], iceTransportPolicy: "all" });
    expect(sentTypes()).toEqual(["call_offer"]);
  });

  test("forced relay with no relay entry creates no connection", async () => {
    vi.mocked(api.ice).mockResolvedValueOnce({ ice_servers: [] });
    c.startCall(BORIS, false);
    await settle();
    expect(FakePeerConnection.made).toEqual([]);
    expect(c.view.error).toBe(CALL_ERRORS.noRelay);
  });

  test("without a peer connection in the web view: a clear error before any capture or offer", async () => {
    vi.stubGlobal("RTCPeerConnection", undefined);
    c.startCall(BORIS, true);
    await settle();
    expect(c.view).toMatchObject({ phase: "idle", error: CALL_ERRORS.noWebRtc });
    expect(devices.getUserMedia).not.toHaveBeenCalled();
    expect(sent()).toEqual([]);
    expect(played()).toEqual([]);
  });

  test("a hang-up while the devices are asked for: the late capture is released, no offer is sent", async () => {
    let grant!: (stream: FakeStream) => void;
    devices.getUserMedia.mockImplementationOnce(() => new Promise((resolve) => (grant = resolve)));
    c.startCall(BORIS, false);
    c.hangUp();
    const late = new FakeStream([new FakeTrack("audio")]);
    grant(late);
    await settle();
    expect(late.getTracks()[0].readyState).toBe("ended");
    expect(FakePeerConnection.made).toEqual([]);
    expect(sentTypes()).toEqual(["call_end"]);
    expect(c.view.error).toBeNull();
  });

  test("the ICE servers are asked for alongside the devices", async () => {
    devices.getUserMedia.mockImplementationOnce(() => new Promise(() => {}));
    c.startCall(BORIS, false);
    await settle();
    expect(devices.getUserMedia).toHaveBeenCalledTimes(1);
    expect(api.ice).toHaveBeenCalledTimes(1);
  });

  test("a rejection while the ICE servers are fetched: no connection is made for the ended call", async () => {
    let answer!: (value: { ice_servers: typeof TURN }) => void;
    vi.mocked(api.ice).mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    c.startCall(BORIS, false);
    await settle();
    receive({ type: "call_reject", from: "u2" });
    answer({ ice_servers: TURN });
    await settle();
    expect(FakePeerConnection.made).toEqual([]);
    expect(c.view).toMatchObject({ phase: "idle", error: CALL_ERRORS.rejected });
    expect(sent()).toEqual([]);
  });
});

describe("an incoming call", () => {
  test.each([
    [true, true, true],
    [true, false, true],
    [false, false, true],
    [false, true, false],
  ])("ringWhenFocused %s, focused %s: the ringtone plays %s", (ringWhenFocused, focused, rings) => {
    setPref("ringWhenFocused", ringWhenFocused);
    vi.spyOn(document, "hasFocus").mockReturnValue(focused);
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: 1 });
    expect(c.view).toMatchObject({ phase: "ringing-in", peer: BORIS, withVideo: true });
    expect(played()).toEqual(rings ? ["ringtone*"] : []);
  });

  test("a caller outside the friends list rings with no peer record; an earlier error is kept", () => {
    c.view = { ...c.view, error: "old" };
    receive({ type: "call_offer", from: "u9", sdp: OFFER, video: false });
    expect(c.view).toMatchObject({ phase: "ringing-in", peer: null, error: "old" });
    expect(c.peerId).toBe("u9");
  });

  test.each([
    ["ringing-out", async () => c.startCall(BORIS, false)],
    ["ringing-in", async () => receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false })],
    ["active", () => outgoing(false, true)],
  ])("an offer while %s is refused as busy and changes nothing", async (phase, arrange) => {
    await arrange();
    await settle();
    const before = { ...c.view };
    vi.mocked(playSound).mockClear();
    receive({ type: "call_offer", from: "u3", sdp: OFFER, video: true });
    expect(sent().at(-1)).toEqual({ type: "call_reject", to: "u3" });
    expect(c.view).toEqual(before);
    expect(c.phase).toBe(phase);
    expect(c.peerId).toBe("u2");
    expect(played()).toEqual([]);
  });

  test("an offer without a sender is ignored", () => {
    receive({ type: "call_offer", sdp: OFFER, video: false });
    expect(c.phase).toBe("idle");
    expect(sent()).toEqual([]);
  });

  test("accepting answers the offer with the devices it asks for and the queued candidates in order", async () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: true });
    receive({ type: "call_ice", from: "u2", candidate: { candidate: "c1" } });
    receive({ type: "call_ice", from: "u2", candidate: { candidate: "c2" } });
    c.acceptCall();
    expect(stopped()).toContain("ringtone");
    expect(c.phase).toBe("connecting");
    await settle();
    expect(devices.getUserMedia.mock.calls[0][0].video).toEqual({ width: { ideal: 1280 }, height: { ideal: 720 } });
    expect(pc().setRemoteDescription).toHaveBeenCalledWith(OFFER);
    expect(pc().addIceCandidate.mock.calls.map(([x]) => x)).toEqual([{ candidate: "c1" }, { candidate: "c2" }]);
    expect(c.candidateQueue).toEqual([]);
    expect(sent()).toEqual([{ type: "call_answer", to: "u2", sdp: { type: "answer", sdp: "answer-sdp" } }]);
  });

  test("a double click on accept captures the devices once and answers once", async () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    c.acceptCall();
    c.acceptCall();
    await settle();
    expect(devices.getUserMedia).toHaveBeenCalledTimes(1);
    expect(sentTypes()).toEqual(["call_answer"]);
  });

  test("the answering side adds no video transceiver of its own; its camera goes on the negotiated one", async () => {
    await incoming(false);
    expect(pc().addTransceiverCalls).toEqual([]);
    const negotiated = pc().getTransceivers().find((t) => t.fromOffer && t.receiver.track.kind === "video")!;
    expect(negotiated.direction).toBe("sendrecv");
    c.toggleCamera();
    await settle();
    expect(negotiated.sender.replaceTrack).toHaveBeenCalledWith(c.cameraTrack);
  });

  test("the caller hanging up while the answer's devices are asked for: released, no answer sent", async () => {
    let grant!: (stream: FakeStream) => void;
    devices.getUserMedia.mockImplementationOnce(() => new Promise((resolve) => (grant = resolve)));
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: true });
    c.acceptCall();
    receive({ type: "call_end", from: "u2" });
    const late = new FakeStream([new FakeTrack("audio"), new FakeTrack("video")]);
    grant(late);
    await settle();
    expect(late.getTracks().every((t) => t.readyState === "ended")).toBe(true);
    expect(FakePeerConnection.made).toEqual([]);
    expect(sent()).toEqual([]);
    expect(c.view).toMatchObject({ phase: "idle", error: null });
  });

  test("the camera button while the set-up still waits for its capture starts nothing", async () => {
    devices.getUserMedia.mockImplementationOnce(() => new Promise(() => {}));
    c.startCall(BORIS, false);
    c.toggleCamera();
    await settle();
    expect(devices.getUserMedia).toHaveBeenCalledTimes(1);
  });

  test.each([
    ["a capture failure", () => devices.getUserMedia.mockRejectedValueOnce(new Error("Requested device not found")), "Requested device not found"],
    ["an answer that fails without an error object", () => (FakePeerConnection.answerFails = true), CALL_ERRORS.accept],
  ])("%s fails the accept: its error, call_reject to the caller, idle", async (_title, arrange, error) => {
    arrange();
    await incoming(true);
    expect(c.view).toMatchObject({ phase: "idle", error });
    expect(sent().at(-1)).toEqual({ type: "call_reject", to: "u2" });
    expect(played()).toEqual(["ringtone*"]);
  });

  test("without a peer connection in the web view, accepting rejects at once and captures nothing", async () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: true });
    vi.stubGlobal("RTCPeerConnection", undefined);
    c.acceptCall();
    await settle();
    expect(c.view).toMatchObject({ phase: "idle", error: CALL_ERRORS.noWebRtc });
    expect(sent()).toEqual([{ type: "call_reject", to: "u2" }]);
    expect(devices.getUserMedia).not.toHaveBeenCalled();
  });
});

describe("while the callee rings", () => {
  /** An ICE-server fetch that answers when the test says. */
  function heldIce() {
    let answer!: (value: { ice_servers: typeof TURN }) => void;
    let fail!: (failure: Error) => void;
    vi.mocked(api.ice).mockImplementationOnce(() => new Promise((resolve, reject) => ((answer = resolve), (fail = reject))));
    return { answer: () => answer({ ice_servers: TURN }), fail: (failure: Error) => fail(failure) };
  }

  test("the connection is made and the offer applied before the accept; nothing is captured or sent", async () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: true });
    receive({ type: "call_ice", from: "u2", candidate: { candidate: "c1" } });
    await settle();
    expect(api.ice).toHaveBeenCalledTimes(1);
    expect(pc().config).toEqual({ iceServers: TURN, bundlePolicy: "max-bundle", iceTransportPolicy: "relay" });
    expect(pc().setRemoteDescription).toHaveBeenCalledWith(OFFER);
    receive({ type: "call_ice", from: "u2", candidate: { candidate: "c2" } });
    expect(pc().addIceCandidate.mock.calls.map(([x]) => x.candidate)).toEqual(["c1", "c2"]);
    // the remote tracks the offer brings wait in the stream the call screen gets at the accept
    const audio = new FakeTrack("audio");
    pc().ontrack!({ track: audio, streams: [] });
    expect(c.view).toMatchObject({ phase: "ringing-in", remoteStream: null, localStream: null });
    expect(devices.getUserMedia).not.toHaveBeenCalled();
    expect(sent()).toEqual([]);

    c.acceptCall();
    await settle();
    expect(FakePeerConnection.made).toHaveLength(1);
    expect(api.ice).toHaveBeenCalledTimes(1);
    expect((c.view.remoteStream as unknown as FakeStream).getTracks()).toEqual([audio]);
    expect(pc().getSenders().map((s) => s.track?.kind)).toEqual(["audio", "video"]);
    expect(sent()).toEqual([{ type: "call_answer", to: "u2", sdp: { type: "answer", sdp: "answer-sdp" } }]);
  });

  test("an accept before the ICE servers have come answers once they come", async () => {
    const ice = heldIce();
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    c.acceptCall();
    await settle();
    expect(devices.getUserMedia).toHaveBeenCalledTimes(1);
    expect(sent()).toEqual([]);
    ice.answer();
    await settle();
    expect(sentTypes()).toEqual(["call_answer"]);
  });

  test.each([
    ["the caller ends", () => receive({ type: "call_end", from: "u2" }), []],
    ["the callee declines", () => c.rejectCall(), ["call_reject"]],
  ])("%s while the ICE servers are fetched: no connection is made, a new call is not touched", async (_title, end, sends) => {
    const ice = heldIce();
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    await settle();
    end();
    receive({ type: "call_offer", from: "u3", sdp: OFFER, video: false });
    await settle();
    const current = pc();
    ice.answer();
    await settle();
    expect(FakePeerConnection.made).toEqual([current]);
    expect(current.closed).toBe(false);
    expect(c.view).toMatchObject({ phase: "ringing-in", error: null });
    expect(c.peerId).toBe("u3");
    expect(sentTypes()).toEqual(sends);
  });

  test("a decline after the connection was made closes it", async () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    await settle();
    c.rejectCall();
    expect(pc().closed).toBe(true);
    expect(sentTypes()).toEqual(["call_reject"]);
  });

  test.each([
    ["a failed ICE-server fetch", () => vi.mocked(api.ice).mockRejectedValueOnce(new Error("Нет связи с сервером")), "Нет связи с сервером"],
    ["forced relay with no TURN entry", () => vi.mocked(api.ice).mockResolvedValueOnce({ ice_servers: [] }), CALL_ERRORS.noRelay],
    ["an offer that cannot be applied", () => (FakePeerConnection.offerFails = true), "bad offer"],
  ])("%s keeps ringing and fails the accept: its error, call_reject, devices released", async (_title, arrange, error) => {
    arrange();
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: true });
    await settle();
    expect(c.view).toMatchObject({ phase: "ringing-in", error: null });
    c.acceptCall();
    await settle();
    expect(c.view).toMatchObject({ phase: "idle", error, localStream: null });
    expect(sentTypes()).toEqual(["call_reject"]);
    for (const capture of devices.captures) for (const t of capture.getTracks()) expect(t.readyState).toBe("ended");
    for (const made of FakePeerConnection.made) expect(made.closed).toBe(true);
  });

  test("an ICE fetch that fails while the devices are still asked for releases them when they come", async () => {
    const ice = heldIce();
    let grant!: (stream: FakeStream) => void;
    devices.getUserMedia.mockImplementationOnce(() => new Promise((resolve) => (grant = resolve)));
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    c.acceptCall();
    ice.fail(new Error("Нет связи с сервером"));
    await settle();
    expect(c.view).toMatchObject({ phase: "idle", error: "Нет связи с сервером" });
    const late = new FakeStream([new FakeTrack("audio")]);
    grant(late);
    await settle();
    expect(late.getTracks()[0].readyState).toBe("ended");
    expect(c.localStream).toBeNull();
    expect(sentTypes()).toEqual(["call_reject"]);
  });

  test("an answer that reaches the ringing callee's connection is not applied", async () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    await settle();
    receive({ type: "call_answer", from: "u2", sdp: { type: "answer", sdp: "a" } });
    await settle();
    expect(pc().setRemoteDescription).toHaveBeenCalledTimes(1);
    expect(c.phase).toBe("ringing-in");
  });
});

describe("signalling of the current call", () => {
  test("messages from someone else change nothing", async () => {
    c.startCall(BORIS, false);
    await settle();
    const before = { ...c.view };
    for (const type of ["call_answer", "call_media", "call_reject", "call_end"]) {
      receive({ type, from: "u3", sdp: { type: "answer", sdp: "x" }, muted: true });
    }
    receive({ type: "call_ice", from: "u3", candidate: { candidate: "x" } });
    expect(c.view).toEqual(before);
    expect(pc().setRemoteDescription).not.toHaveBeenCalled();
    expect(c.candidateQueue).toEqual([]);
  });

  // A server may leave `from` out of every call message but the offer.
  const SENDERS: [string, { from?: string }][] = [
    ["with the sender", { from: "u2" }],
    ["without a sender", {}],
  ];
  test.each(SENDERS)("the current peer's messages %s run the call: answer, candidates, media state, end", async (_title, sender) => {
    c.startCall(BORIS, false);
    await settle();
    receive({ type: "call_ice", ...sender, candidate: { candidate: "early" } });
    receive({ type: "call_answer", ...sender, sdp: { type: "answer", sdp: "a" } });
    expect(stopped()).toContain("outgoing");
    await settle();
    expect(c.phase).toBe("connecting");
    receive({ type: "call_ice", ...sender, candidate: { candidate: "late" } });
    expect(pc().addIceCandidate.mock.calls.map(([x]) => x.candidate)).toEqual(["early", "late"]);
    pc().reach("connected");
    receive({ type: "call_media", ...sender, muted: true });
    expect(c.view.remote).toMatchObject({ muted: true, known: true });
    receive({ type: "call_end", ...sender });
    expect(c.view).toMatchObject({ phase: "idle", error: null });
    expect(played().at(-1)).toBe("hangup");
  });

  test.each(SENDERS)("a rejection %s ends the ringing call with its error", async (_title, sender) => {
    c.startCall(BORIS, false);
    await settle();
    receive({ type: "call_reject", ...sender });
    expect(c.view).toMatchObject({ phase: "idle", error: CALL_ERRORS.rejected });
    expect(played()).toEqual(["outgoing*", "hangup"]);
    expect(sentTypes()).toEqual(["call_offer"]);
  });

  test("once an answer is applied, a rejection (a second page of the callee declining) is ignored; an end still ends", async () => {
    await outgoing(false, true);
    receive({ type: "call_reject", from: "u2" });
    expect(c.view).toMatchObject({ phase: "active", error: null });
    expect(pc().closed).toBe(false);
    receive({ type: "call_end", from: "u2" });
    expect(c.view).toMatchObject({ phase: "idle", error: null });
    expect(c.localStream).toBeNull();
  });

  test("a callee rung without a sender on the end stops ringing", () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    receive({ type: "call_end" });
    expect(c.view).toMatchObject({ phase: "idle", error: null });
    expect(stopped()).toContain("ringtone");
  });

  test("candidates while no call is set up are dropped", () => {
    receive({ type: "call_ice", from: "u2", candidate: { candidate: "x" } });
    expect(c.candidateQueue).toEqual([]);
  });

  test("an answer that cannot be applied leaves the phase; one without a connection is ignored", async () => {
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    receive({ type: "call_answer", from: "u2", sdp: { type: "answer", sdp: "a" } });
    expect(c.phase).toBe("ringing-in");
    c.rejectCall();
    c.startCall(BORIS, false);
    await settle();
    pc().remoteFails = true;
    receive({ type: "call_answer", from: "u2", sdp: { type: "answer", sdp: "a" } });
    await settle();
    expect(c.phase).toBe("ringing-out");
  });

  test("a connection that comes up while the answer is applied stays active", async () => {
    c.startCall(BORIS, false);
    await settle();
    receive({ type: "call_answer", from: "u2", sdp: { type: "answer", sdp: "a" } });
    pc().reach("connected");
    await settle();
    expect(c.phase).toBe("active");
  });

  test("each local candidate goes to the peer; the end of candidates does not", async () => {
    c.startCall(BORIS, false);
    await settle();
    pc().gather({ candidate: "candidate:1", sdpMid: "0" });
    pc().gather(null);
    expect(sent().slice(1)).toEqual([{ type: "call_ice", to: "u2", candidate: { candidate: "candidate:1", sdpMid: "0" } }]);
  });

  test("call_media takes only boolean fields, marks the state known and falls back only on reset", async () => {
    c.startCall(BORIS, false);
    receive({ type: "call_media", from: "u2", muted: true, camera: "yes" });
    expect(c.view.remote).toEqual({ screen: false, camera: false, muted: true, known: true });
    receive({ type: "call_media", from: "u2", screen: true });
    expect(c.view.remote).toEqual({ screen: true, camera: false, muted: true, known: true });
    c.hangUp();
    expect(c.view.remote).toEqual({ screen: false, camera: false, muted: false, known: false });
  });

  test("remote tracks fill one stream in place", async () => {
    await outgoing();
    const stream = c.view.remoteStream as unknown as FakeStream;
    const audio = new FakeTrack("audio");
    const video = new FakeTrack("video");
    pc().ontrack!({ track: audio, streams: [new FakeStream([audio, video])] });
    pc().ontrack!({ track: video, streams: [] });
    expect(c.view.remoteStream).toBe(stream);
    expect(stream.getTracks()).toEqual([audio, video]);
  });
});

describe("connection states and endings", () => {
  test("connected: active, timer start, sounds, full media state; a drop and return keeps the start", async () => {
    vi.setSystemTime(1_000_000);
    await outgoing(true);
    vi.mocked(realtime.send).mockClear();
    pc().reach("connected");
    expect(c.view).toMatchObject({ phase: "active", startedAt: 1_000_000 });
    expect(stopped()).toEqual(expect.arrayContaining(["outgoing", "ringtone"]));
    expect(sent()).toEqual([{ type: "call_media", to: "u2", camera: false, screen: false, muted: false }]);
    vi.setSystemTime(1_005_000);
    pc().reach("disconnected");
    expect(c.phase).toBe("active");
    pc().reach("connected");
    expect(c.view.startedAt).toBe(1_000_000);
    expect(played().filter((s) => s === "connect")).toHaveLength(2);
    expect(sentTypes()).toEqual(["call_media", "call_media"]);
  });

  test("failed: its error and the hang-up sound, nothing sent, everything released", async () => {
    await outgoing(true, true);
    const connection = pc();
    const local = c.localStream!;
    vi.mocked(realtime.send).mockClear();
    connection.reach("failed");
    expect(c.view).toMatchObject({ phase: "idle", error: CALL_ERRORS.connection, localStream: null, remoteStream: null });
    expect(played().at(-1)).toBe("hangup");
    expect(sent()).toEqual([]);
    expect(connection.closed).toBe(true);
    expect(local.getTracks().every((t) => t.readyState === "ended")).toBe(true);
  });

  test.each([
    ["the peer ends", () => receive({ type: "call_end", from: "u2" }), [], null, ["hangup"]],
    ["own hang-up", () => c.hangUp(), ["call_end"], null, ["hangup"]],
    ["own decline", () => c.rejectCall(), ["call_reject"], null, []],
  ])("%s: back to idle with what it sends, its error and its sound", async (_title, act, sends, error, sounds) => {
    await outgoing(false, true);
    vi.mocked(realtime.send).mockClear();
    vi.mocked(playSound).mockClear();
    act();
    expect(c.view).toMatchObject({ phase: "idle", error, peer: null, startedAt: null, quality: null });
    expect(sentTypes()).toEqual(sends);
    expect(played()).toEqual(sounds);
    expect(c.peerId).toBeNull();
  });

  test("a rejection or end in idle is ignored", () => {
    receive({ type: "call_reject", from: "u2" });
    receive({ type: "call_end", from: "u2" });
    expect(played()).toEqual([]);
    expect(c.view.error).toBeNull();
  });

  test("calls crossing each other: each side refuses the other's offer, both end rejected", async () => {
    c.startCall(BORIS, false);
    await settle();
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    expect(sent().at(-1)).toEqual({ type: "call_reject", to: "u2" });
    receive({ type: "call_reject", from: "u2" });
    expect(c.view).toMatchObject({ phase: "idle", error: CALL_ERRORS.rejected });
  });

  test("leaving (sign-out, page closed) tells the peer and releases the devices without a sound", async () => {
    await outgoing(true, true);
    const local = c.localStream!;
    vi.mocked(realtime.send).mockClear();
    c.leave();
    expect(sent()).toEqual([{ type: "call_end", to: "u2" }]);
    expect(local.getTracks().every((t) => t.readyState === "ended")).toBe(true);
    expect(played()).not.toContain("hangup");
    receive({ type: "call_offer", from: "u2", sdp: OFFER, video: false });
    vi.mocked(realtime.send).mockClear();
    c.leave();
    expect(sent()).toEqual([{ type: "call_reject", to: "u2" }]);
  });
});

describe("own media", () => {
  test("mute flips the microphone track and reports it", async () => {
    await outgoing(false, true);
    vi.mocked(realtime.send).mockClear();
    c.toggleMute();
    expect(c.localStream!.getAudioTracks()[0].enabled).toBe(false);
    expect(c.view.muted).toBe(true);
    c.toggleMute();
    expect(sent()).toEqual([
      { type: "call_media", to: "u2", muted: true },
      { type: "call_media", to: "u2", muted: false },
    ]);
  });

  test("the camera of a video call is switched by its enabled flag", async () => {
    await outgoing(true, true);
    vi.mocked(realtime.send).mockClear();
    c.toggleCamera();
    expect(c.view.cameraOff).toBe(false);
    expect(c.cameraTrack!.enabled).toBe(true);
    c.toggleCamera();
    expect(c.view.cameraOff).toBe(true);
    expect(sent().map((m) => (m as { camera?: boolean }).camera)).toEqual([true, false]);
    expect(devices.getUserMedia).toHaveBeenCalledTimes(1);
  });

  test("a voice call starts its camera into the same stream and onto the video sender", async () => {
    await outgoing(false, true);
    const stream = c.localStream;
    const sender = pc().getTransceivers()[1].sender;
    vi.mocked(realtime.send).mockClear();
    c.toggleCamera();
    await settle();
    expect(devices.getUserMedia.mock.calls[1][0]).toEqual({ video: { width: { ideal: 1280 }, height: { ideal: 720 } } });
    expect(c.view.localStream).toBe(stream);
    expect(stream!.getVideoTracks()).toEqual([c.cameraTrack]);
    expect(sender.replaceTrack).toHaveBeenCalledWith(c.cameraTrack);
    expect(c.view).toMatchObject({ withVideo: true, cameraOff: false });
    expect(sent()).toEqual([{ type: "call_media", to: "u2", camera: true }]);
  });

  test.each([
    [2, false],
    [3, true],
  ])("pressed %i times while its capture starts, the camera ends up on: %s", async (presses, on) => {
    await outgoing(false, true);
    let grant!: (stream: FakeStream) => void;
    devices.getUserMedia.mockImplementationOnce(() => new Promise((resolve) => (grant = resolve)));
    vi.mocked(realtime.send).mockClear();
    for (let i = 0; i < presses; i++) c.toggleCamera();
    const capture = new FakeStream([new FakeTrack("video")]);
    grant(capture);
    await settle();
    expect(devices.getUserMedia).toHaveBeenCalledTimes(2);
    expect(capture.getTracks()[0].readyState).toBe(on ? "live" : "ended");
    expect(c.cameraTrack !== null).toBe(on);
    expect(c.localStream!.getVideoTracks().length).toBe(on ? 1 : 0);
    expect(sent()).toEqual(on ? [{ type: "call_media", to: "u2", camera: true }] : []);
    // The next press starts the camera afresh.
    if (!on) {
      c.toggleCamera();
      await settle();
      expect(c.cameraTrack).not.toBeNull();
    }
  });

  test("a camera that cannot start sets its error and the call goes on", async () => {
    await outgoing(false, true);
    devices.getUserMedia.mockRejectedValueOnce(new DOMException("", "NotFoundError"));
    c.toggleCamera();
    await settle();
    expect(c.view).toMatchObject({ phase: "active", error: CALL_ERRORS.camera });
  });
});

describe("screen sharing", () => {
  const screenTrack = () => devices.captures.at(-1)!.getVideoTracks()[0];

  test.each([
    ["1440", 30, true, 2560, 1440, 9_600_000, "motion"],
    ["1080", 60, false, 1920, 1080, 10_000_000, "detail"],
    ["720", 15, true, 1280, 720, 3_000_000, "motion"],
  ])("screen %s at %s fps: captured, tuned and put on the video sender", async (quality, fps, smooth, w, h, bitrate, hint) => {
    setPref("screenQuality", quality);
    setPref("screenFps", fps);
    setPref("screenSmooth", smooth);
    await outgoing(false, true);
    const sender = pc().getTransceivers()[1].sender;
    vi.mocked(realtime.send).mockClear();
    c.toggleShare();
    await settle();
    expect(devices.getDisplayMedia).toHaveBeenCalledWith({
      video: { width: { ideal: w }, height: { ideal: h }, frameRate: { ideal: fps, max: fps } },
      audio: false,
    });
    const track = screenTrack();
    expect(track.contentHint).toBe(hint);
    expect(track.applyConstraints).toHaveBeenCalledWith({ frameRate: { ideal: fps, max: fps } });
    expect(sender.track).toBe(track);
    expect(sender.params).toEqual({
      encodings: [{ maxBitrate: bitrate, maxFramerate: fps, scaleResolutionDownBy: 1 }],
      degradationPreference: "maintain-framerate",
    });
    expect(c.view).toMatchObject({ sharing: true, withVideo: true });
    expect(sent()).toEqual([{ type: "call_media", to: "u2", screen: true }]);
  });

  test("the system's own stop control ends the share: the camera goes back, tuned, and the camera button is blocked meanwhile", async () => {
    await outgoing(true, true);
    const sender = pc().getTransceivers()[1].sender;
    const camera = c.cameraTrack;
    c.toggleShare();
    await settle();
    c.toggleCamera();
    expect(c.view.cameraOff).toBe(true);
    vi.mocked(realtime.send).mockClear();
    screenTrack().end();
    await settle();
    expect(sender.track).toBe(camera);
    expect(sender.params.encodings[0]).toMatchObject({ maxBitrate: 2_500_000, maxFramerate: 30 });
    expect(sender.params.degradationPreference).toBe("balanced");
    expect(c.view).toMatchObject({ sharing: false, screenStream: null, withVideo: true, cameraOff: true });
    expect(sent()).toEqual([{ type: "call_media", to: "u2", screen: false }]);
  });

  test("a camera that starts while a share is on stays off the sender until the share ends", async () => {
    await outgoing(false, true);
    const sender = pc().getTransceivers()[1].sender;
    let giveCamera: (stream: FakeStream) => void = () => {};
    devices.getUserMedia.mockImplementationOnce(() => new Promise((resolve) => (giveCamera = resolve)));
    c.toggleCamera();
    c.toggleShare();
    await settle();
    const screen = screenTrack();
    giveCamera(new FakeStream([new FakeTrack("video")]));
    await settle();
    expect(sender.track).toBe(screen);
    c.toggleShare();
    await settle();
    expect(sender.track).toBe(c.cameraTrack);
  });

  test("a share in a call without a camera ends with no track on the sender", async () => {
    await outgoing(false, true);
    const sender = pc().getTransceivers()[1].sender;
    c.toggleShare();
    await settle();
    const track = screenTrack();
    c.toggleShare();
    await settle();
    expect(track.readyState).toBe("ended");
    expect(sender.track).toBeNull();
    expect(sender.setParameters).toHaveBeenCalledTimes(1);
  });

  test.each([
    ["the picker declined", null, () => devices.getDisplayMedia.mockRejectedValueOnce(new DOMException("no", "NotAllowedError"))],
    ["a capture failure", CALL_ERRORS.share, () => devices.getDisplayMedia.mockRejectedValueOnce(new DOMException("x", "AbortError"))],
    ["no video sender", CALL_ERRORS.noVideoSender, () => vi.spyOn(FakePeerConnection.prototype, "getTransceivers").mockReturnValue([])],
  ])("%s: error %s, the call goes on and no capture is left running", async (_title, error, arrange) => {
    await outgoing(false, true);
    vi.spyOn(FakePeerConnection.prototype, "getSenders").mockReturnValue([]);
    arrange();
    c.toggleShare();
    await settle();
    expect(c.view).toMatchObject({ phase: "active", sharing: false, error });
    for (const capture of devices.captures.slice(1)) expect(capture.getVideoTracks()[0].readyState).toBe("ended");
  });
});

describe("quality meter", () => {
  const pair = (rtt: number) => ({ type: "candidate-pair", nominated: true, currentRoundTripTime: rtt });
  const inbound = (lost: number, received: number) => ({ type: "inbound-rtp", packetsLost: lost, packetsReceived: received });

  test("samples at once and every 3 s while in call, with fresh counters per phase, and stops in idle", async () => {
    await outgoing(false);
    pc().stats = [pair(0.05), inbound(0, 100)];
    pc().reach("connected");
    await settle();
    expect(c.view.quality).toBe("good");
    const calls = pc().getStats.mock.calls.length;
    pc().stats = [pair(0.05), inbound(9, 191)]; // 9 lost of 100 new packets
    await vi.advanceTimersByTimeAsync(3000);
    expect(pc().getStats.mock.calls.length).toBe(calls + 1);
    expect(c.view.quality).toBe("poor");
    pc().statsFail = true;
    await vi.advanceTimersByTimeAsync(3000);
    expect(c.view.quality).toBe("poor");
    const connection = pc();
    c.hangUp();
    expect(c.view.quality).toBeNull();
    const after = connection.getStats.mock.calls.length;
    await vi.advanceTimersByTimeAsync(9000);
    expect(connection.getStats.mock.calls.length).toBe(after);
  });
});
