import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toasts, type ToastRecord } from "./Toasts";

const toast = (id: number, kind: ToastRecord["kind"] = "info", text = "Сообщение " + id): ToastRecord => ({ id, text, kind });
const elapse = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const toastEls = () => [...document.querySelectorAll<HTMLElement>(".toast")];

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("toast stack", () => {
  it("renders nothing for an empty list", () => {
    const { container } = render(<Toasts toasts={[]} onDismiss={() => {}} />);
    expect(container.innerHTML).toBe("");
  });

  it("draws one toast per record, oldest first, with the kind's role, icon and close button", () => {
    render(<Toasts toasts={[toast(1, "info"), toast(2, "success"), toast(3, "error", "<b>Ошибка</b>")]} onDismiss={() => {}} />);
    expect(document.querySelector(".toasts")).not.toBeNull();
    expect(toastEls().map((t) => [t.dataset.kind, t.getAttribute("role")])).toEqual([
      ["info", "status"],
      ["success", "status"],
      ["error", "alert"],
    ]);
    const error = toastEls()[2];
    expect(error.querySelector(".toast-text")!.textContent).toBe("<b>Ошибка</b>");
    expect(error.querySelector(".toast-text b")).toBeNull();
    expect(error.querySelector(".toast-icon svg")!.getAttribute("width")).toBe("14");
    const close = error.querySelector<HTMLButtonElement>(".toast-close")!;
    expect([close.title, close.getAttribute("aria-label")]).toEqual(["Закрыть", "Закрыть уведомление"]);
    expect(close.querySelector("svg")!.getAttribute("width")).toBe("13");
    expect(error.querySelector(".toast-progress")).not.toBeNull();
  });
});

describe("toast life", () => {
  it("leaves after 4600 ms and is dismissed 260 ms later", () => {
    const onDismiss = vi.fn();
    render(<Toasts toasts={[toast(7)]} onDismiss={onDismiss} />);
    elapse(4599);
    expect(toastEls()[0].classList.contains("leaving")).toBe(false);
    elapse(1);
    expect(toastEls()[0].classList.contains("leaving")).toBe(true);
    elapse(259);
    expect(onDismiss).not.toHaveBeenCalled();
    elapse(1);
    expect(onDismiss).toHaveBeenCalledExactlyOnceWith(7);
  });

  it("pauses while hovered, with its progress line, and resumes where it stopped", () => {
    const onDismiss = vi.fn();
    render(<Toasts toasts={[toast(1)]} onDismiss={onDismiss} />);
    const el = toastEls()[0];
    const progress = el.querySelector<HTMLElement>(".toast-progress")!;
    elapse(1000);
    fireEvent.mouseEnter(el);
    expect(progress.style.animationPlayState).toBe("paused");
    elapse(10_000);
    expect(el.classList.contains("leaving")).toBe(false);
    fireEvent.mouseLeave(el);
    expect(progress.style.animationPlayState).toBe("running");
    elapse(3599);
    expect(el.classList.contains("leaving")).toBe(false);
    elapse(1);
    expect(el.classList.contains("leaving")).toBe(true);
    elapse(260);
    expect(onDismiss).toHaveBeenCalledExactlyOnceWith(1);
  });

  it.each([
    ["its close button", ".toast-close"],
    ["the toast itself", ".toast-text"],
  ])("a click on %s dismisses only that toast, once", (_, target) => {
    const onDismiss = vi.fn();
    render(<Toasts toasts={[toast(1), toast(2), toast(3)]} onDismiss={onDismiss} />);
    fireEvent.click(toastEls()[1].querySelector(target)!);
    expect(toastEls().map((t) => t.classList.contains("leaving"))).toEqual([false, true, false]);
    elapse(260);
    expect(onDismiss).toHaveBeenCalledExactlyOnceWith(2);
  });

  it("keeps its own countdown when the owner re-renders it with a new callback", () => {
    const first = vi.fn();
    const second = vi.fn();
    const { rerender } = render(<Toasts toasts={[toast(1)]} onDismiss={first} />);
    elapse(3000);
    rerender(<Toasts toasts={[toast(1)]} onDismiss={second} />);
    elapse(1600);
    elapse(260);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledExactlyOnceWith(1);
  });

  it("a record dropped by the owner disappears at once and calls nothing later", () => {
    const onDismiss = vi.fn();
    const { rerender } = render(<Toasts toasts={[toast(1), toast(2)]} onDismiss={onDismiss} />);
    fireEvent.click(toastEls()[0]);
    rerender(<Toasts toasts={[toast(2)]} onDismiss={onDismiss} />);
    expect(toastEls()).toHaveLength(1);
    elapse(260);
    expect(onDismiss).not.toHaveBeenCalled();
  });
});
