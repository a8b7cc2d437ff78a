import { useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { IconPause, IconPlay } from "../../foundation/widgets/icons";
import type { AttachmentRecord } from "../../foundation/types";
import { formatDuration } from "./attachmentFormat";
import { afreshAfterClears } from "./afreshAfterClears";
import { useFileUrl } from "./useFileUrl";
import { WAVE_BARS, waveform } from "./waveform";

const clamp01 = (x: number) => Math.min(1, Math.max(0, x));

/** A voice message or an audio file: play and pause, a waveform to seek on, the time. */
export const VoiceAttachment = afreshAfterClears(VoicePlayer);

function VoicePlayer({ att }: { att: AttachmentRecord }) {
  const { url } = useFileUrl(att.id);
  const bars = useMemo(() => waveform(att.id), [att.id]);
  const audio = useRef<HTMLAudioElement | null>(null);
  const [playing, setPlaying] = useState(false);
  const [progress, setProgress] = useState(0);
  const [position, setPosition] = useState(0);
  const statedSeconds = (att.duration_ms ?? 0) / 1000;
  const stated = useRef(statedSeconds);
  stated.current = statedSeconds;

  // The element lives as long as the player (one per file).
  useEffect(
    () => () => {
      audio.current?.pause();
      audio.current = null;
    },
    [],
  );

  const durationOf = (el: HTMLAudioElement) =>
    Number.isFinite(el.duration) && el.duration > 0 ? el.duration : stated.current;

  // Made on the first play or seek, once the file is here.
  function element(): HTMLAudioElement | null {
    if (!url) return null;
    if (!audio.current) {
      const el = new Audio(url);
      el.addEventListener("ended", () => {
        setPlaying(false);
        setProgress(0);
        setPosition(0);
      });
      el.addEventListener("timeupdate", () => {
        const d = durationOf(el);
        setPosition(el.currentTime);
        setProgress(d > 0 ? el.currentTime / d : 0);
      });
      audio.current = el;
    }
    return audio.current;
  }

  function toggle() {
    const el = element();
    if (!el) return;
    if (playing) {
      el.pause();
      setPlaying(false);
    } else {
      el.play().then(
        () => setPlaying(true),
        () => setPlaying(false),
      );
    }
  }

  function seek(event: MouseEvent<HTMLDivElement>) {
    const rect = event.currentTarget.getBoundingClientRect();
    const el = element();
    if (!el || rect.width <= 0) return;
    const d = durationOf(el);
    if (!d) return;
    const f = clamp01((event.clientX - rect.left) / rect.width);
    el.currentTime = f * d;
    setProgress(f);
    setPosition(el.currentTime);
  }

  const lit = Math.round(progress * WAVE_BARS);
  const shown = playing || position !== 0 ? position : statedSeconds;
  return (
    <div className="att-voice">
      <button
        type="button"
        className="voice-play"
        disabled={!url}
        title={playing ? "Пауза" : "Воспроизвести"}
        aria-label={playing ? "Пауза" : "Воспроизвести голосовое"}
        onClick={toggle}
      >
        {playing ? <IconPause size={15} /> : <IconPlay size={15} />}
      </button>
      <div className="voice-body">
        <div className="voice-bars" onClick={seek}>
          {bars.map((bar, i) => (
            <i
              key={i}
              className={i <= lit ? (playing && i === lit ? "on at" : "on") : undefined}
              style={{ height: `${Math.round(bar * 100)}%` }}
            />
          ))}
        </div>
      </div>
      <span className="voice-time">{formatDuration(shown)}</span>
    </div>
  );
}
