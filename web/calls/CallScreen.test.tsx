import "@testing-library/jest-dom/vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { resetPrefs, setPref } from "../foundation/services/prefs";
import type { FriendRecord, UserRecord } from "../foundation/types";
import { Modal } from "../foundation/widgets/Modal";
import { IDLE_VIEW } from "./CallController";
import { CallScreen } from "./CallScreen";
import { FakeStream, FakeTrack } from "./rtc.fixture";
import type { CallState } from "./types";
import { formatElapsed } from "./useCallTimer";

const ME = { id: "u1", display_name: "Анна", avatar_color: "#f43f5e" } as UserRecord;
const BORIS = { id: "u2", display_name: "Борис", avatar_color: "#10b981" } as FriendRecord;
const stream = (...kinds: ("audio" | "video")[]) =>
  new FakeStream(kinds.map((k) => new FakeTrack(k))) as unknown as MediaStream;

function callState(patch: Partial<CallState> = {}): CallState {
  const op = () => vi.fn();
  return {
    ...IDLE_VIEW,
    startCall: op(),
    acceptCall: op(),
    rejectCall: op(),
    hangUp: op(),
    toggleMute: op(),
    toggleCamera: op(),
    toggleShare: op(),
    clearError: op(),
    ...patch,
  };
}

const show = (patch: Partial<CallState>) => {
  const call = callState(patch);
  return { call, ...render(<CallScreen call={call} me={ME} />) };
};
const q = (selector: string) => document.querySelector(selector);
const text = (selector: string) => q(selector)?.textContent;

beforeEach(() => {
  localStorage.clear();
  resetPrefs();
  // Media elements take a stream as their source object; jsdom has no such property.
  Object.defineProperty(HTMLMediaElement.prototype, "srcObject", { value: null, writable: true, configurable: true });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("idle", () => {
  test("shows nothing without an error", () => {
    const { container } = show({});
    expect(container).toBeEmptyDOMElement();
  });

  test("shows only the error toast, which a click clears", () => {
    const { call } = show({ error: "Звонок отклонён" });
    expect(q(".toasts .toast[data-kind=error] .toast-text")).toHaveTextContent("Звонок отклонён");
    expect(q(".toast button, .toast-icon")).toBeNull();
    fireEvent.click(screen.getByRole("alert"));
    expect(call.clearError).toHaveBeenCalledOnce();
  });

  test("an error stays hidden while a later call rings", () => {
    show({ error: "Звонок отклонён", phase: "ringing-in", peer: BORIS });
    expect(q(".toast")).toBeNull();
  });
});

describe("ringing", () => {
  test.each([
    [true, "Входящий видеозвонок"],
    [false, "Входящий звонок"],
  ])("incoming (video %s): the card with %s, answer and decline, no control bar", (withVideo, status) => {
    const { call } = show({ phase: "ringing-in", peer: BORIS, withVideo });
    expect(q(".call")).toHaveAttribute("data-phase", "ringing-in");
    expect(text(".call-incoming h2")).toBe("Борис");
    expect(text(".call-kind")).toBe(status);
    expect(q(".call-bar")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Принять звонок" }));
    fireEvent.click(screen.getByRole("button", { name: "Отклонить звонок" }));
    expect(call.acceptCall).toHaveBeenCalledOnce();
    expect(call.rejectCall).toHaveBeenCalledOnce();
  });

  test("a caller outside the friends list is shown as Пользователь in the default colour", () => {
    show({ phase: "ringing-in", peer: null });
    expect(text(".call-incoming h2")).toBe("Пользователь");
    expect(text(".call-peer-name")).toBe("Пользователь");
    expect((q(".call-incoming .avatar") as HTMLElement).style.background).toContain("rgb(109, 94, 252)");
  });

  test("outgoing: the calling view with its status and the control bar", () => {
    show({ phase: "ringing-out", peer: BORIS });
    expect(text(".call-idle p")).toBe("Вызов…");
    expect(q(".call-bar")).not.toBeNull();
    expect(q(".call-timer")).toBeNull();
  });
});

describe("in call", () => {
  test("voice layout: two tiles, the muted peer's mark, the own microphone state", () => {
    show({ phase: "active", peer: BORIS, remote: { screen: false, camera: false, muted: true, known: true } });
    expect(q(".call-grid")).toHaveAttribute("data-count", "2");
    const [peer, own] = document.querySelectorAll(".tile");
    expect(peer.querySelector(".tile-label")).toHaveTextContent("Микрофон выключен");
    expect(peer.querySelector(".muted-mark")).not.toBeNull();
    expect((peer.querySelector(".voice-halo") as HTMLElement).style.getPropertyValue("--level")).toBe("0");
    expect(own.querySelector("b")).toHaveTextContent("Вы");
    expect(own.querySelector(".tile-label")).toHaveTextContent("Микрофон включён");
  });

  test("status by phase and the peer's screen", () => {
    const { rerender } = show({ phase: "connecting", peer: BORIS });
    expect(text(".tile-label")).toBe("Соединение…");
    rerender(<CallScreen call={callState({ phase: "active", peer: BORIS, remote: { screen: true, camera: false, muted: false, known: true } })} me={ME} />);
    expect(text(".tile-label")).toBe("Показывает экран");
  });

  test("a live remote camera shows before the peer reports; camera and screen off bring the voice layout back", () => {
    const remoteStream = stream("audio", "video");
    const { rerender } = show({ phase: "active", peer: BORIS, remoteStream });
    expect(q(".call-grid")).toHaveAttribute("data-count", "1");
    const video = q(".tile video") as HTMLVideoElement;
    expect(video.srcObject).toBe(remoteStream);
    expect(video.muted).toBe(true);
    expect(text(".tile-label")).toBe("Борис");
    const off = { screen: false, camera: false, muted: false, known: true };
    rerender(<CallScreen call={callState({ phase: "active", peer: BORIS, remoteStream, remote: off })} me={ME} />);
    expect(q(".call-grid")).toHaveAttribute("data-count", "2");
  });

  test.each([
    ["the peer's video when it is shown", true, true, "Борис", false],
    ["else the own camera", false, true, "Вы", true],
    ["else nothing", false, false, null, false],
  ])("sharing: the main tile shows the own screen, the corner %s", (_title, remoteVideo, ownCamera, corner, mirrored) => {
    const screenStream = stream("video");
    const remoteStream = remoteVideo ? stream("audio", "video") : stream("audio");
    const localStream = ownCamera ? stream("audio", "video") : stream("audio");
    show({ phase: "active", peer: BORIS, sharing: true, screenStream, remoteStream, localStream, withVideo: true });
    expect((q(".tile video") as HTMLVideoElement).srcObject).toBe(screenStream);
    expect(text(".tile-flag")).toBe(" Вы показываете экран");
    expect(text(".tile-label")).toBe("Ваш экран");
    expect(text(".pip-label") ?? null).toBe(corner);
    expect(q(".self-pip video")?.classList.contains("mirror") ?? false).toBe(mirrored);
  });

  test("the own picture is mirrored only with mirrorSelfView; the peer's screen is flagged", () => {
    setPref("mirrorSelfView", false);
    show({
      phase: "active",
      peer: BORIS,
      localStream: stream("audio", "video"),
      remoteStream: stream("audio", "video"),
      remote: { screen: true, camera: false, muted: true, known: true },
    });
    expect(q(".self-pip video")).not.toHaveClass("mirror");
    expect(text(".tile-flag")).toBe(" Экран собеседника");
    expect(q(".tile-label .muted-mark")).not.toBeNull();
  });

  test.each([
    [{ sharing: true, withVideo: true }, "Идёт демонстрация", true, "Остановить показ"],
    [{ withVideo: false }, "Включить камеру", false, "Показать экран"],
    [{ withVideo: true, cameraOff: true }, "Включить камеру", false, "Показать экран"],
    [{ withVideo: true, cameraOff: false }, "Выключить камеру", false, "Показать экран"],
  ])("control bar with %o: camera hint %s", (patch, cameraHint, disabled, shareHint) => {
    const { call } = show({ phase: "active", peer: BORIS, ...patch });
    const camera = screen.getByRole("button", { name: "Камера" });
    expect(camera).toHaveTextContent(cameraHint);
    expect(camera).toHaveProperty("disabled", disabled);
    expect(camera.classList.contains("off")).toBe(cameraHint === "Включить камеру");
    expect(screen.getByRole("button", { name: "Демонстрация экрана" })).toHaveTextContent(shareHint);
    fireEvent.click(screen.getByRole("button", { name: "Завершить звонок" }));
    fireEvent.click(screen.getByRole("button", { name: "Демонстрация экрана" }));
    expect(call.hangUp).toHaveBeenCalledOnce();
    expect(call.toggleShare).toHaveBeenCalledOnce();
  });

  test("the microphone button follows mute with its label, icon look and red dot", () => {
    const { call } = show({ phase: "active", peer: BORIS, muted: true });
    const mic = screen.getByRole("button", { name: "Включить микрофон" });
    expect(mic).toHaveClass("off");
    expect(mic.querySelector(".state-dot")).not.toBeNull();
    fireEvent.click(mic);
    expect(call.toggleMute).toHaveBeenCalledOnce();
  });

  test.each([
    ["good", "Связь стабильна"],
    ["fair", "Связь неустойчива"],
    ["poor", "Плохая связь — возможны потери"],
  ] as const)("quality %s: the meter with its tooltip", (quality, tip) => {
    show({ phase: "active", peer: BORIS, quality });
    const meter = screen.getByRole("img", { name: "Качество связи" });
    expect(meter).toHaveAttribute("data-q", quality);
    expect(meter).toHaveAttribute("title", tip);
    expect(meter.querySelectorAll("i")).toHaveLength(3);
  });

  test("the timer counts from the connection's start", () => {
    vi.useFakeTimers();
    vi.setSystemTime(100_000);
    show({ phase: "active", peer: BORIS, startedAt: 100_000 - 59_000 });
    expect(text(".call-timer")).toBe("0:59");
    act(() => void vi.advanceTimersByTime(1000));
    expect(text(".call-timer")).toBe("1:00");
  });

  test("the remote audio plays through the one audio element", () => {
    const remoteStream = stream("audio");
    show({ phase: "connecting", peer: BORIS, remoteStream });
    expect((q(".call audio") as HTMLAudioElement).srcObject).toBe(remoteStream);
  });
});

test.each([
  [0, "0:00"],
  [7_400, "0:07"],
  [750_000, "12:30"],
  [3_599_000, "59:59"],
  [3_600_000, "1:00:00"],
  [3_729_000, "1:02:09"],
  [-5_000, "0:00"],
])("formatElapsed(%i) is %s", (ms, shown) => {
  expect(formatElapsed(ms)).toBe(shown);
});

describe("speaking marks", () => {
  // An analyser that always hears a loud signal: every byte 100 away from silence.
  class LoudContext {
    state = "running";
    createMediaStreamSource = () => ({ connect: vi.fn(), disconnect: vi.fn() });
    createAnalyser = () => ({
      fftSize: 0,
      smoothingTimeConstant: 0,
      frequencyBinCount: 256,
      disconnect: vi.fn(),
      getByteTimeDomainData: (buffer: Uint8Array) => buffer.fill(228),
    });
  }

  test.each([
    [false, true, "1"],
    [true, false, "0"],
  ])("own microphone muted %s: speaking %s, halo level %s", async (muted, speaking, level) => {
    vi.useFakeTimers();
    vi.stubGlobal("AudioContext", LoudContext);
    vi.stubGlobal("requestAnimationFrame", (fn: () => void) => setTimeout(fn, 16));
    vi.stubGlobal("cancelAnimationFrame", (id: number) => clearTimeout(id));
    show({ phase: "active", peer: BORIS, muted, localStream: stream("audio"), remoteStream: stream("audio") });
    await act(async () => void vi.advanceTimersByTime(100));
    const own = document.querySelectorAll(".tile")[1];
    expect(own.classList.contains("speaking")).toBe(speaking);
    expect((own.querySelector(".voice-halo") as HTMLElement).style.getPropertyValue("--level")).toBe(level);
    // the peer is unmuted and loud too
    expect(document.querySelectorAll(".tile")[0]).toHaveClass("speaking");
  });

  test("the peer's level is measured once its audio track joins the stream that was made empty", async () => {
    vi.useFakeTimers();
    vi.stubGlobal("AudioContext", LoudContext);
    vi.stubGlobal("requestAnimationFrame", (fn: () => void) => setTimeout(fn, 16));
    vi.stubGlobal("cancelAnimationFrame", (id: number) => clearTimeout(id));
    const remoteStream = stream();
    const { rerender } = show({ phase: "connecting", peer: BORIS, remoteStream });
    await act(async () => void vi.advanceTimersByTime(100));
    expect(document.querySelectorAll(".tile")[0]).not.toHaveClass("speaking");
    (remoteStream as unknown as FakeStream).addTrack(new FakeTrack("audio"));
    rerender(<CallScreen call={callState({ phase: "active", peer: BORIS, remoteStream })} me={ME} />);
    await act(async () => void vi.advanceTimersByTime(100));
    expect(document.querySelectorAll(".tile")[0]).toHaveClass("speaking");
  });
});

describe("over a dialog", () => {
  // the dialog under the call is out of sight: an Escape must not close it
  test.each(["ringing-in", "active"] as const)("Escape leaves the dialog alone while the call is %s", (phase) => {
    vi.useFakeTimers();
    const onClose = vi.fn();
    const call = callState({ phase, peer: BORIS });
    const { rerender } = render(
      <>
        <Modal title="Настройки" onClose={onClose} />
        <CallScreen call={call} me={ME} />
      </>,
    );
    fireEvent.keyDown(window, { key: "Escape" });
    act(() => void vi.advanceTimersByTime(500));
    expect(onClose).not.toHaveBeenCalled();

    rerender(
      <>
        <Modal title="Настройки" onClose={onClose} />
        <CallScreen call={callState()} me={ME} />
      </>,
    );
    fireEvent.keyDown(window, { key: "Escape" });
    act(() => void vi.advanceTimersByTime(180));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
