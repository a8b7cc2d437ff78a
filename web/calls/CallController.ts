// One-to-one calls: signalling over the realtime socket, one peer connection per
// call, devices, and the link-quality meter. The React hook `useCall` wraps one
// instance; every asynchronous step reads the current call from these fields,
// never from rendered state.
import { api, BAD_ANSWER } from "../foundation/services/api";
import { getPrefs } from "../foundation/services/prefs";
import { realtime, type IceCandidateJson, type ServerMessage, type SessionDescription } from "../foundation/services/realtime";
import { playSound, stopSound } from "../foundation/services/sounds";
import type { FriendRecord, IceServerEntry } from "../foundation/types";
import { CALL_ERRORS, isNamed, messageOf } from "./errors";
import {
  audioConstraints,
  cameraConstraints,
  screenConstraints,
  tuneCameraSender,
  tuneScreenSender,
  videoSender,
} from "./callMedia";
import { FRESH_COUNTERS, QUALITY_SAMPLE_MS, rateSample, type LossCounters } from "./quality";
import { NO_REMOTE, type CallPhase, type CallState } from "./types";

/** The data half of `CallState`. */
type CallView = Omit<
  CallState,
  "startCall" | "acceptCall" | "rejectCall" | "hangUp" | "toggleMute" | "toggleCamera" | "toggleShare" | "clearError"
>;

export const IDLE_VIEW: CallView = Object.freeze({
  phase: "idle",
  peer: null,
  withVideo: false,
  muted: false,
  cameraOff: false,
  sharing: false,
  remote: NO_REMOTE,
  error: null,
  localStream: null,
  remoteStream: null,
  screenStream: null,
  startedAt: null,
  quality: null,
});

export type LookupFriend = (id: string) => FriendRecord | null | undefined;

/** Thrown inside a set-up whose call has already ended; its late results were released. */
class CallOver extends Error {}

const noop = () => {};

function stopTracks(stream: MediaStream | null) {
  for (const track of stream?.getTracks() ?? []) track.stop();
}

function hasRelay(servers: IceServerEntry[]): boolean {
  return servers.some((server) =>
    (Array.isArray(server.urls) ? server.urls : [server.urls]).some((url) => /^turns?:/i.test(String(url))),
  );
}

function description(value: RTCSessionDescriptionInit): SessionDescription {
  return { type: value.type as SessionDescription["type"], sdp: value.sdp ?? "" };
}

const inCall = (phase: CallPhase) => phase === "connecting" || phase === "active";

type CallSignal = Extract<ServerMessage, { type: `call_${string}` }>;
const isSignal = (message: ServerMessage): message is CallSignal => message.type.startsWith("call_");

export class CallController {
  view: CallView = IDLE_VIEW;
  /** Receives every new view; the hook sets it to its state setter. */
  onChange: ((view: CallView) => void) | null = null;
  lookupFriend: LookupFriend = () => null;

  #peerConnection: RTCPeerConnection | null = null;
  localStream: MediaStream | null = null;
  #screenStream: MediaStream | null = null;
  /** A share is putting its track on the video sender: a camera that starts meanwhile keeps off it. */
  #sharePending = false;
  cameraTrack: MediaStreamTrack | null = null;
  peerId: string | null = null;
  candidateQueue: RTCIceCandidateInit[] = [];
  #pendingOffer: RTCSessionDescriptionInit | null = null;
  /** While the callee rings: its connection, with the offer applied, made ready for the answer. */
  #prepared: Promise<RTCPeerConnection> | null = null;
  /** The call's remote stream; shown from the answer on (the callee's connection fills it while ringing). */
  #remoteStream: MediaStream | null = null;
  /** The caller has applied the callee's answer. */
  #answered = false;
  /** A camera capture under way (`toggleCamera` without a camera); `wanted` follows later presses. */
  #cameraStart: { wanted: boolean } | null = null;
  /** The phase as last set: the handler and the operations read it here. */
  phase: CallPhase = "idle";
  /** Bumped by every reset, so a step that waited can tell its call is over. */
  #call = 0;
  #meterTimer: ReturnType<typeof setInterval> | null = null;
  #counters: LossCounters = FRESH_COUNTERS;

  #update(patch: Partial<CallView>) {
    this.view = { ...this.view, ...patch };
    this.onChange?.(this.view);
  }

  #setPhase(phase: CallPhase) {
    if (this.phase === phase) return;
    this.phase = phase;
    this.#update({ phase });
    this.#restartMeter();
  }

  // Operations

  startCall = (peer: FriendRecord, video: boolean) => {
    if (this.phase !== "idle") return;
    if (typeof RTCPeerConnection !== "function") {
      this.#update({ error: CALL_ERRORS.noWebRtc });
      return;
    }
    const call = this.#call;
    this.peerId = peer.id;
    this.#update({ error: null, peer, withVideo: video });
    this.#setPhase("ringing-out");
    // The caller's screen rings before the devices are asked for.
    void playSound("outgoing", { loop: true });
    void (async () => {
      try {
        // The devices and the ICE servers are asked for at once.
        const [stream, servers] = await Promise.all([this.#capture(video, call), this.#iceServers()]);
        if (this.#call !== call) throw new CallOver();
        const pc = this.#connect(servers);
        this.#addLocalMedia(pc, stream, false);
        this.#update({ remoteStream: this.#remoteStream });
        const offer = await pc.createOffer();
        await pc.setLocalDescription(offer);
        if (this.#call !== call) return;
        realtime.send({ type: "call_offer", to: peer.id, sdp: description(offer), video });
      } catch (failure) {
        if (this.#call !== call) return;
        stopSound("outgoing");
        this.#update({ error: messageOf(failure, CALL_ERRORS.start) });
        this.#resetCall();
      }
    })();
  };

  acceptCall = () => {
    // Taken once, at the start: a second click finds no pending offer.
    const offer = this.#pendingOffer;
    const peerId = this.peerId;
    if (!offer || !peerId) return;
    this.#pendingOffer = null;
    stopSound("ringtone");
    if (typeof RTCPeerConnection !== "function") {
      this.#update({ error: CALL_ERRORS.noWebRtc });
      realtime.send({ type: "call_reject", to: peerId });
      this.#resetCall();
      return;
    }
    const call = this.#call;
    const prepared = this.#prepared ?? this.#prepareAnswer(offer, call);
    this.#prepared = null;
    this.#setPhase("connecting");
    void (async () => {
      try {
        const [stream, pc] = await Promise.all([this.#capture(this.view.withVideo, call), prepared]);
        if (this.#call !== call) throw new CallOver();
        this.#addLocalMedia(pc, stream, true);
        this.#update({ remoteStream: this.#remoteStream });
        for (const transceiver of pc.getTransceivers()) {
          const video = transceiver.receiver.track?.kind === "video" || transceiver.sender.track?.kind === "video";
          if (video && transceiver.direction === "recvonly") transceiver.direction = "sendrecv";
        }
        this.#drainCandidates(pc);
        const answer = await pc.createAnswer();
        await pc.setLocalDescription(answer);
        if (this.#call !== call) return;
        realtime.send({ type: "call_answer", to: peerId, sdp: description(answer) });
      } catch (failure) {
        if (this.#call !== call) return;
        this.#update({ error: messageOf(failure, CALL_ERRORS.accept) });
        realtime.send({ type: "call_reject", to: peerId });
        this.#resetCall();
      }
    })();
  };

  rejectCall = () => {
    if (this.peerId) realtime.send({ type: "call_reject", to: this.peerId });
    this.#resetCall();
  };

  hangUp = () => {
    if (this.peerId) realtime.send({ type: "call_end", to: this.peerId });
    void playSound("hangup");
    this.#resetCall();
  };

  /** The page goes or the user signs out: the peer is told, the devices are released, silently. */
  leave = () => {
    if (this.phase === "idle") return;
    if (this.peerId) realtime.send({ type: this.phase === "ringing-in" ? "call_reject" : "call_end", to: this.peerId });
    this.#resetCall();
  };

  toggleMute = () => {
    const audio = this.localStream?.getAudioTracks()[0];
    if (!audio) return;
    audio.enabled = !audio.enabled;
    this.#update({ muted: !audio.enabled });
    this.#sendMediaState({ muted: !audio.enabled });
  };

  toggleCamera = () => {
    if (this.view.sharing) return;
    const camera = this.cameraTrack;
    if (camera) {
      camera.enabled = this.view.cameraOff;
      this.#update({ cameraOff: !camera.enabled });
      this.#sendMediaState({ camera: camera.enabled });
      return;
    }
    // While the set-up still waits for its own capture there is no stream to join.
    if (!this.localStream) return;
    // A press while the camera is still starting takes the start back (or, pressed
    // again, wants it once more): the capture decides when it arrives.
    if (this.#cameraStart) {
      this.#cameraStart.wanted = !this.#cameraStart.wanted;
      return;
    }
    const start = { wanted: true };
    this.#cameraStart = start;
    const call = this.#call;
    void (async () => {
      try {
        const capture = await navigator.mediaDevices.getUserMedia({ video: cameraConstraints(getPrefs()) });
        const track = capture.getVideoTracks()[0];
        const stream = this.localStream;
        const current = this.#cameraStart === start;
        if (current) this.#cameraStart = null;
        if (!current || !start.wanted || this.#call !== call || !stream || this.cameraTrack || !track) {
          stopTracks(capture);
          return;
        }
        this.cameraTrack = track;
        stream.addTrack(track);
        this.#update({ localStream: stream, withVideo: true, cameraOff: false });
        const sender = videoSender(this.#peerConnection);
        // A share owns the sender; ending it puts this camera back.
        if (sender && !this.#screenStream && !this.#sharePending) await sender.replaceTrack(track);
        this.#sendMediaState({ camera: true });
      } catch {
        if (this.#cameraStart === start) this.#cameraStart = null;
        if (this.#call === call && start.wanted) this.#update({ error: CALL_ERRORS.camera });
      }
    })();
  };

  toggleShare = () => {
    if (this.view.sharing) this.#stopShare();
    else void this.#startShare();
  };

  clearError = () => {
    this.#update({ error: null });
  };

  // Signalling

  handle = (message: ServerMessage) => {
    if (!isSignal(message)) return;
    const { from } = message;
    // An offer is answered to its sender, so it needs one. The other messages may
    // come without one (a server need not add it); when they name a sender, only
    // the current peer counts.
    if (message.type === "call_offer") return from ? this.#onOffer(from, message) : undefined;
    if (from && from !== this.peerId) return;
    switch (message.type) {
      case "call_answer":
        return void this.#onAnswer(message.sdp);
      case "call_ice":
        return this.#onCandidate(message.candidate);
      case "call_media": {
        const remote = { ...this.view.remote, known: true };
        for (const key of ["screen", "camera", "muted"] as const) {
          const value = message[key];
          if (value !== undefined) remote[key] = value;
        }
        return this.#update({ remote });
      }
      case "call_reject":
        // Every page of a callee signed in twice rings; once one has answered,
        // a decline in another must not end the call.
        if (this.phase === "idle" || this.#answered) return;
        this.#update({ error: CALL_ERRORS.rejected });
        void playSound("hangup");
        return this.#resetCall();
      case "call_end":
        if (this.phase === "idle") return;
        void playSound("hangup");
        return this.#resetCall();
    }
  };

  #onOffer(from: string, { sdp, video }: Extract<ServerMessage, { type: "call_offer" }>) {
    if (this.phase !== "idle") {
      realtime.send({ type: "call_reject", to: from });
      return;
    }
    if (!sdp) return;
    this.#pendingOffer = sdp;
    this.peerId = from;
    this.#update({ peer: this.lookupFriend(from) ?? null, withVideo: video });
    this.#setPhase("ringing-in");
    if (getPrefs().ringWhenFocused || !document.hasFocus()) void playSound("ringtone", { loop: true });
    // While it rings, what waits for no answer of the user: the ICE servers, the
    // connection and the applied offer. Nothing is captured before the accept.
    if (typeof RTCPeerConnection === "function") {
      this.#prepared = this.#prepareAnswer(sdp, this.#call);
      // a failure is the accept's, reported when the user answers
      this.#prepared.catch(noop);
    }
  }

  async #onAnswer(sdp: RTCSessionDescriptionInit) {
    const pc = this.#peerConnection;
    // A ringing callee's connection holds the offer and takes no answer.
    if (!pc || this.phase === "ringing-in") return;
    stopSound("outgoing");
    try {
      await pc.setRemoteDescription(sdp);
    } catch {
      return;
    }
    if (this.#peerConnection !== pc) return;
    this.#answered = true;
    this.#drainCandidates(pc);
    // The connection may have come up meanwhile; that must not be undone.
    if (this.phase !== "active") this.#setPhase("connecting");
  }

  #onCandidate(candidate: IceCandidateJson) {
    const pc = this.#peerConnection;
    if (pc?.remoteDescription) pc.addIceCandidate(candidate).catch(noop);
    else this.candidateQueue.push(candidate);
  }

  /** Queued candidates join the connection's operation chain in arrival order, before any later one. */
  #drainCandidates(pc: RTCPeerConnection) {
    const queued = this.candidateQueue;
    this.candidateQueue = [];
    for (const candidate of queued) pc.addIceCandidate(candidate).catch(noop);
  }

  #sendMediaState(patch: { camera?: boolean; screen?: boolean; muted?: boolean }) {
    if (this.peerId) realtime.send({ type: "call_media", to: this.peerId, ...patch });
  }

  // Connection

  /** The microphone, and the camera for a video call; a capture that comes after its call ended is released. */
  async #capture(video: boolean, call: number): Promise<MediaStream> {
    const prefs = getPrefs();
    const stream = await navigator.mediaDevices.getUserMedia({
      audio: audioConstraints(prefs),
      video: video ? cameraConstraints(prefs) : false,
    });
    if (this.#call !== call) {
      stopTracks(stream);
      throw new CallOver();
    }
    this.localStream = stream;
    this.cameraTrack = stream.getVideoTracks()[0] ?? null;
    const cameraOff = this.cameraTrack !== null && !getPrefs().startWithVideo;
    if (cameraOff) this.cameraTrack!.enabled = false;
    this.#update({ localStream: stream, cameraOff });
    return stream;
  }

  /** Fetched afresh for every call. */
  async #iceServers(): Promise<RTCIceServer[]> {
    const iceServers = await api.ice().then(
      (answer) => answer?.ice_servers,
      (failure: unknown) => {
        // the record check refuses an answer without its server list
        throw failure instanceof Error && failure.message === BAD_ANSWER ? new Error(CALL_ERRORS.noIceServers) : failure;
      },
    );
    if (!Array.isArray(iceServers) || !iceServers.every((entry) => typeof entry === "object" && entry !== null)) {
      throw new Error(CALL_ERRORS.noIceServers);
    }
    if (getPrefs().relayCalls && !hasRelay(iceServers)) throw new Error(CALL_ERRORS.noRelay);
    return iceServers as RTCIceServer[];
  }

  /** The callee's connection up to the applied offer and its queued candidates. */
  async #prepareAnswer(offer: RTCSessionDescriptionInit, call: number): Promise<RTCPeerConnection> {
    const servers = await this.#iceServers();
    if (this.#call !== call) throw new CallOver();
    const pc = this.#connect(servers);
    await pc.setRemoteDescription(offer);
    if (this.#call !== call) throw new CallOver();
    this.#drainCandidates(pc);
    return pc;
  }

  /** The call's peer connection, with its remote stream and its event handlers. */
  #connect(iceServers: RTCIceServer[]): RTCPeerConnection {
    const pc = new RTCPeerConnection({
      iceServers,
      bundlePolicy: "max-bundle",
      iceTransportPolicy: getPrefs().relayCalls ? "relay" : "all",
    });
    this.#peerConnection = pc;
    const remote = new MediaStream();
    this.#remoteStream = remote;
    pc.ontrack = (event) => {
      if (this.#peerConnection !== pc) return;
      const add = (track: MediaStreamTrack) => {
        if (!remote.getTracks().includes(track)) remote.addTrack(track);
      };
      add(event.track);
      for (const track of event.streams[0]?.getTracks() ?? []) add(track);
      if (this.view.remoteStream === remote) this.#update({ remoteStream: remote });
    };
    pc.onicecandidate = (event) => {
      if (event.candidate && this.#peerConnection === pc && this.peerId) {
        realtime.send({ type: "call_ice", to: this.peerId, candidate: event.candidate.toJSON() as IceCandidateJson });
      }
    };
    pc.onconnectionstatechange = () => {
      if (this.#peerConnection === pc) this.#connectionChanged(pc.connectionState);
    };
    return pc;
  }

  /**
   * The microphone, and the camera or a track-less video transceiver. The
   * callee's tracks take the transceivers its applied offer made; one of its own
   * would stay outside the negotiation and its camera would never arrive.
   */
  #addLocalMedia(pc: RTCPeerConnection, stream: MediaStream, answering: boolean) {
    const audio = stream.getAudioTracks()[0];
    if (audio) pc.addTrack(audio, stream);
    if (this.cameraTrack) pc.addTrack(this.cameraTrack, stream);
    else if (!answering) pc.addTransceiver("video", { direction: "sendrecv" });
  }

  #connectionChanged(state: RTCPeerConnectionState) {
    if (state === "connected") {
      this.#setPhase("active");
      if (this.view.startedAt === null) this.#update({ startedAt: Date.now() });
      stopSound("outgoing");
      stopSound("ringtone");
      void playSound("connect");
      const audio = this.localStream?.getAudioTracks()[0];
      this.#sendMediaState({
        camera: this.cameraTrack !== null && this.cameraTrack.enabled,
        screen: this.#screenStream !== null,
        muted: audio ? !audio.enabled : false,
      });
    } else if (state === "failed") {
      this.#update({ error: CALL_ERRORS.connection });
      void playSound("hangup");
      this.#resetCall();
    }
  }

  /** Back to idle; sends nothing (the operations that tell the peer do it first). */
  #resetCall() {
    this.#call += 1;
    stopSound("ringtone");
    stopSound("outgoing");
    const pc = this.#peerConnection;
    this.#peerConnection = null;
    pc?.close();
    stopTracks(this.localStream);
    this.localStream = null;
    stopTracks(this.#screenStream);
    this.#screenStream = null;
    this.cameraTrack = null;
    this.candidateQueue = [];
    this.#pendingOffer = null;
    this.#prepared = null;
    this.#remoteStream = null;
    this.peerId = null;
    this.#answered = false;
    this.#cameraStart = null;
    this.#update({
      localStream: null,
      remoteStream: null,
      screenStream: null,
      peer: null,
      muted: false,
      cameraOff: false,
      sharing: false,
      withVideo: false,
      startedAt: null,
      remote: NO_REMOTE,
    });
    this.#setPhase("idle");
  }

  // Screen sharing

  async #startShare() {
    if (!this.#peerConnection) return;
    const call = this.#call;
    const prefs = getPrefs();
    let capture: MediaStream | null = null;
    try {
      capture = await navigator.mediaDevices.getDisplayMedia({ video: screenConstraints(prefs), audio: false });
      const track = capture.getVideoTracks()[0];
      if (this.#call !== call || this.view.sharing || !track) {
        stopTracks(capture);
        return;
      }
      track.contentHint = prefs.screenSmooth ? "motion" : "detail";
      await track.applyConstraints({ frameRate: { ideal: prefs.screenFps, max: prefs.screenFps } }).catch(noop);
      const sender = this.#call === call ? videoSender(this.#peerConnection) : null;
      if (!sender) {
        stopTracks(capture);
        if (this.#call === call) this.#update({ error: CALL_ERRORS.noVideoSender });
        return;
      }
      this.#sharePending = true;
      try {
        await sender.replaceTrack(track);
        await tuneScreenSender(sender, prefs).catch(noop);
      } finally {
        this.#sharePending = false;
      }
      if (this.#call !== call) {
        stopTracks(capture);
        return;
      }
      const shared = capture;
      this.#screenStream = shared;
      // The system's own "stop sharing" control ends the track.
      track.addEventListener("ended", () => {
        if (this.#screenStream === shared) this.#stopShare();
      });
      this.#update({ screenStream: shared, sharing: true, withVideo: true });
      this.#sendMediaState({ screen: true });
    } catch (failure) {
      stopTracks(capture);
      // The user closing the picker is no failure.
      if (isNamed(failure, "NotAllowedError") || this.#call !== call) return;
      if (failure instanceof Error || failure instanceof DOMException) this.#update({ error: CALL_ERRORS.share });
    }
  }

  #stopShare() {
    stopTracks(this.#screenStream);
    this.#screenStream = null;
    const sender = videoSender(this.#peerConnection);
    const camera = this.cameraTrack;
    if (sender) {
      void sender
        .replaceTrack(camera)
        .catch(noop)
        .then(() => (camera ? tuneCameraSender(sender) : undefined))
        .catch(noop);
    }
    this.#update({ screenStream: null, sharing: false });
    this.#sendMediaState({ screen: false });
  }

  // Quality meter: sampled at once and every 3 s while in call, fresh counters per phase.

  #restartMeter() {
    this.stopMeter();
    if (!inCall(this.phase)) {
      if (this.view.quality !== null) this.#update({ quality: null });
      return;
    }
    this.#counters = FRESH_COUNTERS;
    const timer = setInterval(() => void this.#sample(timer), QUALITY_SAMPLE_MS);
    this.#meterTimer = timer;
    void this.#sample(timer);
  }

  stopMeter() {
    if (this.#meterTimer !== null) clearInterval(this.#meterTimer);
    this.#meterTimer = null;
  }

  async #sample(timer: ReturnType<typeof setInterval>) {
    const pc = this.#peerConnection;
    if (!pc) return;
    let report: RTCStatsReport;
    try {
      report = await pc.getStats();
    } catch {
      return;
    }
    if (this.#meterTimer !== timer) return;
    const { quality, counters } = rateSample(report.values(), this.#counters);
    this.#counters = counters;
    if (quality !== this.view.quality) this.#update({ quality });
  }
}
