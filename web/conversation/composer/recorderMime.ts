const CANDIDATES = ["audio/webm;codecs=opus", "audio/webm", "audio/ogg;codecs=opus", "audio/mp4"];

/** The first recording type the media recorder supports, or "" to take its default. */
export function recorderMime(): string {
  if (typeof MediaRecorder === "undefined" || typeof MediaRecorder.isTypeSupported !== "function") return "";
  return CANDIDATES.find((type) => MediaRecorder.isTypeSupported(type)) ?? "";
}

// A server that types files by their names serves a recording right only
// under the name of what it holds (WebKitGTK records MP4 with AAC).
function extensionOf(type: string): string {
  if (type.includes("ogg")) return "ogg";
  if (type.includes("mp4")) return "m4a";
  return "webm";
}

/** The blob's type and the upload's file extension for what the recorder produced. */
export function voiceFileType(recorderType: string): { type: string; ext: string } {
  const type = recorderType || "audio/webm";
  return { type, ext: extensionOf(type.toLowerCase()) };
}
