import { useEffect, useState } from "react";

const VIDEO_LIVE_POLL_MS = 600;

function videoLive(stream: MediaStream | null): boolean {
  const track = stream?.getVideoTracks()[0];
  return !!track && track.readyState === "live" && !track.muted && track.enabled;
}

/**
 * Whether the stream's first video track shows a picture. Tracks that the
 * controller adds to a stream in place raise no event, so a poll catches them.
 */
export function useVideoLive(stream: MediaStream | null): boolean {
  const [live, setLive] = useState(() => videoLive(stream));
  useEffect(() => {
    const check = () => setLive(videoLive(stream));
    check();
    if (!stream) return;
    const timer = setInterval(check, VIDEO_LIVE_POLL_MS);
    stream.addEventListener("addtrack", check);
    stream.addEventListener("removetrack", check);
    return () => {
      clearInterval(timer);
      stream.removeEventListener("addtrack", check);
      stream.removeEventListener("removetrack", check);
    };
  }, [stream]);
  return live;
}
