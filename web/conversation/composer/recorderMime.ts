const CANDIDATES = ["audio/webm;codecs=opus", "audio/webm", "audio/ogg;codecs=opus", "audio/mp4"];

/** The first recording type the media recorder supports, or "" to take its default. */
export function recorderMime(): string {
  if (typeof MediaRecorder === "undefined" || typeof MediaRecorder.isTypeSupported !== "function") return "";
  return CANDIDATES.find((type) => MediaRecorder.isTypeSupported(type)) ?? "";
}

/** The blob's type and the upload's file extension for what the recorder produced. */
export function voiceFileType(recorderType: string): { type: string; ext: string } {
  const type = recorderType || "audio/webm";
  return { type, ext: type.includes("ogg") ? "ogg" : "webm" };
}
