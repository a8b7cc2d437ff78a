// Capture constraints and sender tuning, built from the preferences at each use.
import type { PrefsRecord } from "../foundation/services/prefs";

/** Capture height by quality preference; the width asked for is always 16:9. */
const CAMERA_HEIGHTS: Readonly<Record<string, number>> = { "360": 360, "720": 720, "1080": 1080 };
const SCREEN_HEIGHTS: Readonly<Record<string, number>> = { "720": 720, "1080": 1080, "1440": 1440 };
const SCREEN_BITRATE_BASE: Readonly<Record<string, number>> = {
  "720": 5_000_000,
  "1080": 10_000_000,
  "1440": 16_000_000,
};
const CAMERA_MAX_BITRATE = 2_500_000;
const CAMERA_MAX_FPS = 30;

type CallPrefs = Pick<
  PrefsRecord,
  | "echoCancellation"
  | "noiseSuppression"
  | "autoGainControl"
  | "micDeviceId"
  | "videoQuality"
  | "cameraDeviceId"
  | "screenQuality"
  | "screenFps"
>;

function size(heights: Readonly<Record<string, number>>, quality: string, fallback: string) {
  const height = heights[quality] ?? heights[fallback];
  return { width: { ideal: Math.round((height * 16) / 9) }, height: { ideal: height } };
}

// A stored device id is demanded exactly: a missing device fails the capture.
export function audioConstraints(prefs: CallPrefs): MediaTrackConstraints {
  const constraints: MediaTrackConstraints = {
    echoCancellation: prefs.echoCancellation,
    noiseSuppression: prefs.noiseSuppression,
    autoGainControl: prefs.autoGainControl,
  };
  if (prefs.micDeviceId) constraints.deviceId = { exact: prefs.micDeviceId };
  return constraints;
}

export function cameraConstraints(prefs: CallPrefs): MediaTrackConstraints {
  const constraints: MediaTrackConstraints = size(CAMERA_HEIGHTS, prefs.videoQuality, "720");
  if (prefs.cameraDeviceId) constraints.deviceId = { exact: prefs.cameraDeviceId };
  return constraints;
}

export function screenConstraints(prefs: CallPrefs): MediaTrackConstraints {
  return {
    ...size(SCREEN_HEIGHTS, prefs.screenQuality, "1080"),
    frameRate: { ideal: prefs.screenFps, max: prefs.screenFps },
  };
}

/** Bits per second for a screen share: below 60 frames a second, 60 % of the base. */
function screenBitrate(prefs: Pick<PrefsRecord, "screenQuality" | "screenFps">): number {
  const base = SCREEN_BITRATE_BASE[prefs.screenQuality] ?? SCREEN_BITRATE_BASE["1080"];
  return prefs.screenFps >= 60 ? base : Math.round(base * 0.6);
}

/**
 * The sender that carries the call's video. On the answering side the video
 * sender is the one of the transceiver the offer negotiated, so it is found
 * through the receiver's video track before falling back to a track-less sender.
 */
export function videoSender(pc: RTCPeerConnection | null): RTCRtpSender | null {
  if (!pc) return null;
  for (const transceiver of pc.getTransceivers?.() ?? []) {
    if (transceiver.currentDirection !== "stopped" && transceiver.receiver.track?.kind === "video") {
      return transceiver.sender;
    }
  }
  return pc.getSenders().find((sender) => !sender.track || sender.track.kind === "video") ?? null;
}

/** Fixed frame rate at no downscaling within the share's bitrate ceiling. */
export async function tuneScreenSender(sender: RTCRtpSender, prefs: Pick<PrefsRecord, "screenQuality" | "screenFps">) {
  const params = sender.getParameters();
  if (!params.encodings || params.encodings.length === 0) params.encodings = [{}];
  const first = params.encodings[0];
  first.maxBitrate = screenBitrate(prefs);
  first.maxFramerate = prefs.screenFps;
  first.scaleResolutionDownBy = 1;
  (params as RTCRtpSendParameters & { degradationPreference?: string }).degradationPreference = "maintain-framerate";
  await sender.setParameters(params);
}

/** The camera after a share: held to its own ceiling with balanced degradation. */
export async function tuneCameraSender(sender: RTCRtpSender) {
  const params = sender.getParameters();
  if (!params.encodings || params.encodings.length === 0) return;
  params.encodings[0].maxBitrate = CAMERA_MAX_BITRATE;
  params.encodings[0].maxFramerate = CAMERA_MAX_FPS;
  (params as RTCRtpSendParameters & { degradationPreference?: string }).degradationPreference = "balanced";
  await sender.setParameters(params);
}
