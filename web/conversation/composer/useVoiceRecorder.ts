// Voice recording from the microphone: a media recorder with a live level
// meter and a running timer. A recording ends by being sent or cancelled;
// cancelled, empty or very short recordings are dropped without a word. Only
// the cancel button cancels: a key pressed by the way never throws one away.
import { useCallback, useEffect, useRef, useState } from "react";
import { startLevelMeter } from "./levelMeter";
import { micErrorText } from "./micError";
import { recorderMime, voiceFileType } from "./recorderMime";

const SHORTEST_RECORDING_MS = 400;
const TICK_MS = 200;
// The recorder hands over what it has written every so often: a recorder that
// writes its file in pieces may drop the piece still being written when it
// stops (WebKitGTK's writes a piece a second), and only that one is lost then.
const SLICE_MS = 250;

interface Recording {
  blob: Blob;
  /** File extension for the upload: "ogg", "m4a" or "webm". */
  ext: string;
  durationMs: number;
}

interface Session {
  recorder: MediaRecorder;
  stream: MediaStream;
  chunks: Blob[];
  startedAt: number;
  cancelled: boolean;
  stopMeter: () => void;
  timer: ReturnType<typeof setInterval>;
}

export function useVoiceRecorder(onError: (text: string) => void) {
  const [isRecording, setRecording] = useState(false);
  const [elapsed, setElapsed] = useState(0);
  const [level, setLevel] = useState(0);
  const session = useRef<Session | null>(null);
  const starting = useRef(false);
  const alive = useRef(true);
  const reportError = useRef(onError);
  reportError.current = onError;

  /** Starts a recording; onRecorded receives it when it is sent. */
  const start = useCallback(async (onRecorded: (recording: Recording) => void) => {
    if (session.current || starting.current) return;
    starting.current = true;
    let stream: MediaStream | null = null;
    try {
      stream = await navigator.mediaDevices.getUserMedia({
        audio: { echoCancellation: true, noiseSuppression: true },
      });
      if (!alive.current) {
        stream.getTracks().forEach((track) => track.stop());
        return;
      }
      const mime = recorderMime();
      const recorder = mime ? new MediaRecorder(stream, { mimeType: mime }) : new MediaRecorder(stream);
      const chunks: Blob[] = [];
      const current: Session = {
        recorder,
        stream,
        chunks,
        startedAt: Date.now(),
        cancelled: false,
        stopMeter: () => {},
        timer: setInterval(() => setElapsed(Date.now() - current.startedAt), TICK_MS),
      };
      recorder.ondataavailable = (event) => {
        if (event.data.size > 0) chunks.push(event.data);
      };
      recorder.onstop = () => {
        finish(current);
        const durationMs = Date.now() - current.startedAt;
        if (current.cancelled || chunks.length === 0 || durationMs < SHORTEST_RECORDING_MS) return;
        const { type, ext } = voiceFileType(recorder.mimeType);
        onRecorded({ blob: new Blob(chunks, { type }), ext, durationMs });
      };
      session.current = current;
      setElapsed(0);
      setRecording(true);
      recorder.start(SLICE_MS);
      current.stopMeter = startLevelMeter(stream, setLevel);
    } catch (error) {
      if (session.current) finish(session.current);
      stream?.getTracks().forEach((track) => track.stop());
      reportError.current(micErrorText(error));
    } finally {
      starting.current = false;
    }
  }, []);

  function finish(current: Session) {
    clearInterval(current.timer);
    current.stream.getTracks().forEach((track) => track.stop());
    current.stopMeter();
    if (session.current === current) session.current = null;
    setRecording(false);
  }

  /** Ends the recording: sends it, or drops it when cancel is true. */
  const stop = useCallback((cancel: boolean) => {
    const current = session.current;
    if (!current) return;
    current.cancelled = cancel;
    if (current.recorder.state === "recording" || current.recorder.state === "paused") current.recorder.stop();
    else finish(current);
  }, []);

  // Leaving the composer mid-recording drops the recording.
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
      stop(true);
    };
  }, [stop]);

  return { isRecording, elapsed, level, start, stop };
}
