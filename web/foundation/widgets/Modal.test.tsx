import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Modal } from "./Modal";
import { LAYER_LIGHTBOX, useLayer } from "./useLayer";

const elapse = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const overlay = () => document.querySelector<HTMLElement>(".overlay")!;
const dialog = () => screen.getByRole("dialog");
const closeButton = () => screen.getByLabelText("Закрыть");
const tab = (shiftKey = false) => fireEvent.keyDown(document.activeElement ?? window, { key: "Tab", shiftKey });

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("modal structure", () => {
  it("holds a head with the title and close button, the padded body and the foot", () => {
    render(
      <Modal title="Настройки" onClose={() => {}} narrow footer={<button>Готово</button>}>
        <p>Тело</p>
      </Modal>,
    );
    expect(overlay().className).toBe("overlay");
    expect(dialog().className).toBe("modal narrow");
    expect(dialog().getAttribute("aria-modal")).toBe("true");
    expect(dialog().querySelector(".modal-head h2")!.textContent).toBe("Настройки");
    expect(screen.getByRole("dialog", { name: "Настройки" })).toBe(dialog());
    expect([closeButton().className, closeButton().title]).toEqual(["icon-btn", "Закрыть"]);
    expect(closeButton().querySelector("svg")!.getAttribute("width")).toBe("18");
    expect([...dialog().children].map((c) => c.className)).toEqual(["modal-head", "modal-body", "modal-foot"]);
    expect(dialog().querySelector(".modal-body p")!.textContent).toBe("Тело");
  });

  it("places bare children directly under the head and has no foot without a footer", () => {
    render(
      <Modal title="T" onClose={() => {}} bare>
        <div className="own" />
      </Modal>,
    );
    expect(dialog().className).toBe("modal");
    expect([...dialog().children].map((c) => c.className)).toEqual(["modal-head", "own"]);
  });
});

describe("closing the modal", () => {
  it.each([
    ["the close button", () => fireEvent.click(closeButton())],
    ["Escape anywhere", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["a press on the overlay", () => fireEvent.mouseDown(overlay())],
  ])("by %s marks it closing and calls onClose once, 180 ms later", (_, ask) => {
    const onClose = vi.fn();
    render(<Modal title="T" onClose={onClose} />);
    ask();
    expect(overlay().className).toBe("overlay closing");
    elapse(179);
    expect(onClose).not.toHaveBeenCalled();
    elapse(1);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("counts repeated requests once, timed from the first", () => {
    const onClose = vi.fn();
    render(<Modal title="T" onClose={onClose} />);
    fireEvent.keyDown(window, { key: "Escape" });
    elapse(100);
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.mouseDown(overlay());
    fireEvent.click(closeButton());
    elapse(80);
    expect(onClose).toHaveBeenCalledTimes(1);
    elapse(1000);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("stays open for a press that starts inside the dialog, even if it ends on the overlay", () => {
    const onClose = vi.fn();
    render(<Modal title="T" onClose={onClose} />);
    fireEvent.mouseDown(dialog().querySelector("h2")!);
    fireEvent.mouseUp(overlay());
    fireEvent.click(overlay());
    elapse(500);
    expect(overlay().className).toBe("overlay");
    expect(onClose).not.toHaveBeenCalled();
  });

  it("never calls onClose once removed before its timer fires", () => {
    const onClose = vi.fn();
    const { unmount } = render(<Modal title="T" onClose={onClose} />);
    fireEvent.click(closeButton());
    unmount();
    elapse(500);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    elapse(500);
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe("escape under other views", () => {
  function Lightbox() {
    return <div ref={useLayer(LAYER_LIGHTBOX).ref} />;
  }
  const escape = () => fireEvent.keyDown(window, { key: "Escape" });
  // as the context menu takes it: captured on the window
  const takenEscape = () => {
    const take = (event: Event) => event.preventDefault();
    window.addEventListener("keydown", take, true);
    escape();
    window.removeEventListener("keydown", take, true);
  };
  const isClosing = () => [...document.querySelectorAll(".overlay")].map((o) => o.classList.contains("closing"));

  it.each([
    ["an Escape a view above took (a menu)", <></>, takenEscape],
    ["an Escape while the lightbox lies over it", <Lightbox />, escape],
  ])("leaves the dialog open for %s", (_, above, press) => {
    const onClose = vi.fn();
    render(
      <>
        <Modal title="T" onClose={onClose} />
        {above}
      </>,
    );
    press();
    elapse(500);
    expect(isClosing()).toEqual([false]);
    expect(onClose).not.toHaveBeenCalled();
  });

  // The upper one is the later in the page, whichever of the two opened first.
  it.each([
    ["opened together", true],
    ["the lower one opened last", false],
  ])("closes one of two dialogs per Escape, the one drawn on top first: %s", (_, lowerAtStart) => {
    function Two() {
      const [open, setOpen] = useState({ lower: lowerAtStart, upper: true });
      useEffect(() => setOpen((o) => ({ ...o, lower: true })), []);
      return (
        <>
          {open.lower && <Modal title="Нижний" onClose={() => setOpen((o) => ({ ...o, lower: false }))} />}
          {open.upper && <Modal title="Верхний" onClose={() => setOpen((o) => ({ ...o, upper: false }))} />}
        </>
      );
    }
    render(<Two />);
    escape();
    expect(isClosing()).toEqual([false, true]);
    elapse(180);
    expect(screen.getByRole("dialog").textContent).toContain("Нижний");
    expect(escape()).toBe(false); // taken: nothing under the dialog acts on it too
    elapse(180);
    expect(screen.queryByRole("dialog")).toBe(null);
  });
});

describe("tab key in the modal", () => {
  it("keeps the focus on the only focusable element in both directions", () => {
    render(<Modal title="T" onClose={() => {}} />);
    closeButton().focus();
    expect(tab()).toBe(false); // default prevented
    expect(document.activeElement).toBe(closeButton());
    tab(true);
    expect(document.activeElement).toBe(closeButton());
  });

  it("wraps from the last to the first and back, skipping disabled and untabbable elements", () => {
    render(
      <Modal title="T" onClose={() => {}} footer={<button disabled>Нет</button>}>
        <input aria-label="first field" />
        <div tabIndex={-1} />
        <button>Последняя</button>
      </Modal>,
    );
    const last = screen.getByText("Последняя");
    last.focus();
    tab();
    expect(document.activeElement).toBe(closeButton());
    tab(true);
    expect(document.activeElement).toBe(last);
    screen.getByLabelText("first field").focus();
    expect(tab()).toBe(true); // a Tab in the middle is left to the browser
    expect(document.activeElement).toBe(screen.getByLabelText("first field"));
  });
});
