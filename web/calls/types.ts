import type { FriendRecord } from "../foundation/types";

export type CallPhase = "idle" | "ringing-out" | "ringing-in" | "connecting" | "active";
export type CallQuality = "good" | "fair" | "poor";

/** The peer's media as its `call_media` messages last reported it. */
interface RemoteMedia {
  screen: boolean;
  camera: boolean;
  muted: boolean;
  /** Turns true with the first `call_media` of the call. */
  known: boolean;
}

export interface CallState {
  phase: CallPhase;
  peer: FriendRecord | null;
  withVideo: boolean;
  muted: boolean;
  cameraOff: boolean;
  sharing: boolean;
  remote: RemoteMedia;
  error: string | null;
  localStream: MediaStream | null;
  remoteStream: MediaStream | null;
  screenStream: MediaStream | null;
  /** Milliseconds since the epoch when the connection first became connected. */
  startedAt: number | null;
  quality: CallQuality | null;
  startCall: (peer: FriendRecord, video: boolean) => void;
  acceptCall: () => void;
  rejectCall: () => void;
  hangUp: () => void;
  toggleMute: () => void;
  toggleCamera: () => void;
  toggleShare: () => void;
  clearError: () => void;
}

export const NO_REMOTE: RemoteMedia = Object.freeze({ screen: false, camera: false, muted: false, known: false });
