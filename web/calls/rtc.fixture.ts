// Test fakes of the media and peer-connection objects a call uses: tracks,
// streams, senders, transceivers, a peer connection that negotiates like a
// browser's (an applied offer brings its own video transceiver) and devices.
import { vi } from "vitest";

type Listener = () => void;

export class FakeTrack {
  enabled = true;
  muted = false;
  readyState: "live" | "ended" = "live";
  contentHint = "";
  applyConstraints = vi.fn(async (_constraints: MediaTrackConstraints) => {});
  private listeners = new Map<string, Set<Listener>>();
  constructor(readonly kind: "audio" | "video") {}
  stop() {
    this.readyState = "ended";
  }
  addEventListener(type: string, fn: Listener) {
    if (!this.listeners.has(type)) this.listeners.set(type, new Set());
    this.listeners.get(type)!.add(fn);
  }
  removeEventListener(type: string, fn: Listener) {
    this.listeners.get(type)?.delete(fn);
  }
  /** The system's own control ends the capture. */
  end() {
    this.readyState = "ended";
    for (const fn of this.listeners.get("ended") ?? []) fn();
  }
}

export class FakeStream {
  private tracks: FakeTrack[];
  private listeners = new Map<string, Set<Listener>>();
  constructor(tracks: FakeTrack[] = []) {
    this.tracks = [...tracks];
  }
  getTracks() {
    return [...this.tracks];
  }
  getAudioTracks() {
    return this.tracks.filter((t) => t.kind === "audio");
  }
  getVideoTracks() {
    return this.tracks.filter((t) => t.kind === "video");
  }
  addTrack(track: FakeTrack) {
    this.tracks.push(track);
  }
  removeTrack(track: FakeTrack) {
    this.tracks = this.tracks.filter((t) => t !== track);
  }
  addEventListener(type: string, fn: Listener) {
    if (!this.listeners.has(type)) this.listeners.set(type, new Set());
    this.listeners.get(type)!.add(fn);
  }
  removeEventListener(type: string, fn: Listener) {
    this.listeners.get(type)?.delete(fn);
  }
  emit(type: string) {
    for (const fn of this.listeners.get(type) ?? []) fn();
  }
}

export class FakeSender {
  params: { encodings: Record<string, unknown>[]; degradationPreference?: string } = { encodings: [] };
  replaceTrack = vi.fn(async (track: FakeTrack | null) => {
    this.track = track;
  });
  setParameters = vi.fn(async (params: FakeSender["params"]) => {
    this.params = params;
  });
  constructor(public track: FakeTrack | null) {}
  getParameters() {
    return structuredClone(this.params);
  }
}

export class FakeTransceiver {
  sender: FakeSender;
  receiver: { track: FakeTrack };
  currentDirection: string | null = null;
  constructor(
    kind: "audio" | "video",
    track: FakeTrack | null,
    public direction: string,
    /** Made by applying the remote offer rather than by this side. */
    readonly fromOffer = false,
  ) {
    this.sender = new FakeSender(track);
    this.receiver = { track: new FakeTrack(kind) };
  }
}

export class FakePeerConnection {
  static made: FakePeerConnection[] = [];
  /** The next answer fails with a value that is no error object. */
  static answerFails = false;
  /** Applying a remote offer fails. */
  static offerFails = false;
  transceivers: FakeTransceiver[] = [];
  remoteDescription: RTCSessionDescriptionInit | null = null;
  localDescription: RTCSessionDescriptionInit | null = null;
  connectionState = "new";
  closed = false;
  ontrack: ((event: unknown) => void) | null = null;
  onicecandidate: ((event: unknown) => void) | null = null;
  onconnectionstatechange: (() => void) | null = null;
  addTransceiverCalls: string[] = [];
  stats: Record<string, unknown>[] = [];
  statsFail = false;
  remoteFails = false;

  createOffer = vi.fn(async () => ({ type: "offer", sdp: "offer-sdp" }));
  createAnswer = vi.fn(async () => {
    if (FakePeerConnection.answerFails) throw {};
    return { type: "answer", sdp: "answer-sdp" };
  });
  setLocalDescription = vi.fn(async (d: RTCSessionDescriptionInit) => {
    this.localDescription = d;
  });
  setRemoteDescription = vi.fn(async (d: RTCSessionDescriptionInit) => {
    if (this.closed || this.remoteFails) throw new DOMException("cannot apply", "InvalidStateError");
    if (d.type === "offer" && FakePeerConnection.offerFails) throw new DOMException("bad offer", "OperationError");
    this.remoteDescription = d;
    if (d.type !== "offer") return;
    // A browser reuses tracks added before the offer for its m-lines, and makes
    // a receive-only transceiver for a kind nothing was added for (which a
    // track added afterwards takes).
    for (const kind of ["audio", "video"] as const) {
      if (!this.transceivers.some((t) => t.receiver.track.kind === kind)) {
        this.transceivers.push(new FakeTransceiver(kind, null, "recvonly", true));
      }
    }
  });
  addIceCandidate = vi.fn(async (_candidate: RTCIceCandidateInit) => {});
  getStats = vi.fn(async () => {
    if (this.statsFail) throw new Error("no stats");
    return new Map(this.stats.map((entry, i) => [String(i), entry]));
  });

  constructor(readonly config: RTCConfiguration) {
    FakePeerConnection.made.push(this);
  }
  /** As a browser's: a transceiver of the track's kind that has never sent (an applied offer's) takes it. */
  addTrack(track: FakeTrack, _stream: FakeStream) {
    const free = this.transceivers.find(
      (t) => t.receiver.track.kind === track.kind && t.sender.track === null && t.currentDirection === null,
    );
    if (free) {
      free.sender.track = track;
      if (free.direction === "recvonly") free.direction = "sendrecv";
      return free.sender;
    }
    const transceiver = new FakeTransceiver(track.kind, track, "sendrecv");
    this.transceivers.push(transceiver);
    return transceiver.sender;
  }
  addTransceiver(kind: "audio" | "video", init: { direction: string }) {
    this.addTransceiverCalls.push(kind);
    const transceiver = new FakeTransceiver(kind, null, init.direction);
    this.transceivers.push(transceiver);
    return transceiver;
  }
  getTransceivers() {
    return [...this.transceivers];
  }
  getSenders() {
    return this.transceivers.map((t) => t.sender);
  }
  close() {
    this.closed = true;
  }
  /** The browser reports a new connection state. */
  reach(state: string) {
    this.connectionState = state;
    this.onconnectionstatechange?.();
  }
  /** A local candidate is gathered (null: the end of candidates). */
  gather(candidate: RTCIceCandidateInit | null) {
    this.onicecandidate?.({ candidate: candidate && { toJSON: () => candidate } });
  }
}

/** A fake `navigator.mediaDevices`; each capture makes fresh tracks of the kinds asked for. */
export function fakeDevices() {
  const captures: FakeStream[] = [];
  const devices = {
    captures,
    getUserMedia: vi.fn(async (constraints: MediaStreamConstraints) => {
      const tracks: FakeTrack[] = [];
      if (constraints.audio) tracks.push(new FakeTrack("audio"));
      if (constraints.video) tracks.push(new FakeTrack("video"));
      const stream = new FakeStream(tracks);
      captures.push(stream);
      return stream;
    }),
    getDisplayMedia: vi.fn(async (_constraints: DisplayMediaStreamOptions) => {
      const stream = new FakeStream([new FakeTrack("video")]);
      captures.push(stream);
      return stream;
    }),
  };
  return devices;
}

/** Puts the fakes in place of the browser's classes for one test. */
export function installFakeRtc() {
  FakePeerConnection.made = [];
  FakePeerConnection.answerFails = false;
  FakePeerConnection.offerFails = false;
  const devices = fakeDevices();
  vi.stubGlobal("RTCPeerConnection", FakePeerConnection);
  vi.stubGlobal("MediaStream", FakeStream);
  Object.defineProperty(navigator, "mediaDevices", { value: devices, configurable: true });
  return devices;
}
