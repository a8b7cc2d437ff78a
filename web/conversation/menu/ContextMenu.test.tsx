import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Composer } from "../composer/Composer";
import { ContextMenu } from "./ContextMenu";

let clipboard: { writeText: ReturnType<typeof vi.fn>; readText: ReturnType<typeof vi.fn> };

beforeEach(() => {
  clipboard = { writeText: vi.fn(() => Promise.resolve()), readText: vi.fn(() => Promise.resolve("вставка")) };
  Object.defineProperty(navigator, "clipboard", { value: clipboard, configurable: true });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function renderMenu(page: JSX.Element = <div />) {
  const actions = { onDeleteMessage: vi.fn(), onOpenImage: vi.fn(), onOpenProfile: vi.fn() };
  render(
    <>
      {page}
      <ContextMenu {...actions} />
    </>,
  );
  return actions;
}

const menu = () => document.querySelector<HTMLElement>(".ctx-menu");
const entries = () =>
  [...menu()!.children].map((el) => (el.className === "ctx-sep" ? "|" : el.textContent + (el.className === "danger" ? "!" : "")));
const rightClick = (target: Element, x = 40, y = 50) => fireEvent.contextMenu(target, { clientX: x, clientY: y });

const ownMessage = (
  <div className="bubble mine" data-message-id="m1" data-mine="true" data-deleted="false">
    <div className="bubble-body">
      привет <a className="md-link" href="https://a.io">https://a.io</a>
    </div>
  </div>
);

describe("opening the context menu", () => {
  it("suppresses the web view's menu everywhere and shows none on empty space", () => {
    renderMenu(<div data-testid="empty" />);
    expect(rightClick(screen.getByTestId("empty"))).toBe(false);
    expect(menu()).toBeNull();
  });

  it("opens at the pointer with its items, separators, icons and danger style", () => {
    renderMenu(ownMessage);
    rightClick(screen.getByText("https://a.io"), 40, 50);
    expect(entries()).toEqual(["Копировать ссылку", "|", "Копировать текст", "|", "Удалить сообщение!"]);
    expect([menu()!.style.left, menu()!.style.top, menu()!.style.getPropertyValue("--origin")]).toEqual(["40px", "50px", "top left"]);
    const buttons = [...menu()!.querySelectorAll("button")];
    expect(buttons[0].querySelector("svg")!.getAttribute("width")).toBe("15");
  });

  it("replaces an open menu, and a right-click with nothing to offer closes it", () => {
    renderMenu(
      <>
        {ownMessage}
        <button data-friend-id="f1">Аня</button>
        <div data-testid="empty" />
      </>,
    );
    rightClick(screen.getByText("привет", { exact: false }));
    rightClick(screen.getByText("Аня"));
    expect(entries()).toEqual(["Открыть профиль"]);
    rightClick(screen.getByTestId("empty"));
    expect(menu()).toBeNull();
  });

  it("moves a menu opened at the bottom-right corner inside the window", () => {
    vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockReturnValue(210);
    vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(120);
    renderMenu(ownMessage);
    rightClick(screen.getByText("https://a.io"), window.innerWidth - 2, window.innerHeight - 2);
    expect([menu()!.style.left, menu()!.style.top]).toEqual([
      `${window.innerWidth - 218}px`,
      `${window.innerHeight - 128}px`,
    ]);
    expect(menu()!.style.getPropertyValue("--origin")).toBe("bottom right");
  });

  it("gives a spacer in place of a missing icon", () => {
    renderMenu(<textarea aria-label="поле" defaultValue="abc" />);
    rightClick(screen.getByLabelText("поле"));
    const selectAll = screen.getByText("Выделить всё");
    expect(selectAll.querySelector("svg")).toBeNull();
    expect(selectAll.querySelector(".ctx-no-icon")).not.toBeNull();
  });
});

describe("closing the context menu", () => {
  it.each([
    ["a press outside", () => fireEvent.pointerDown(document.body)],
    ["a scroll anywhere", () => fireEvent.scroll(screen.getByTestId("list"))],
    ["the window losing focus", () => fireEvent.blur(window)],
    ["Escape", () => fireEvent.keyDown(document.body, { key: "Escape" })],
    ["choosing an item", () => fireEvent.click(screen.getByText("Копировать текст"))],
  ])("closes on %s", (_, act) => {
    renderMenu(<div data-testid="list">{ownMessage}</div>);
    rightClick(screen.getByText("привет", { exact: false }));
    expect(menu()).not.toBeNull();
    act();
    expect(menu()).toBeNull();
  });

  it("stays open on a press inside", () => {
    renderMenu(ownMessage);
    rightClick(screen.getByText("привет", { exact: false }));
    fireEvent.pointerDown(screen.getByText("Копировать текст"));
    expect(menu()).not.toBeNull();
  });

  it("marks its Escape handled, before the views below see it, and only while open", () => {
    renderMenu(ownMessage);
    const seen: boolean[] = [];
    const below = (event: KeyboardEvent) => seen.push(event.defaultPrevented);
    window.addEventListener("keydown", below);
    rightClick(screen.getByText("привет", { exact: false }));
    fireEvent.keyDown(document.body, { key: "Escape" });
    fireEvent.keyDown(document.body, { key: "Escape" });
    window.removeEventListener("keydown", below);
    expect(seen).toEqual([true, false]);
  });

  it("walks its items with the arrow keys, wrapping at both ends, and Enter chooses", () => {
    const actions = renderMenu(ownMessage);
    rightClick(screen.getByText("https://a.io"));
    const focused = () => document.activeElement?.textContent;
    const arrow = (key: string) => fireEvent.keyDown(document.body, { key });
    arrow("ArrowUp");
    expect(focused()).toBe("Удалить сообщение");
    arrow("ArrowDown");
    expect(focused()).toBe("Копировать ссылку");
    arrow("ArrowDown");
    arrow("ArrowDown");
    expect(focused()).toBe("Удалить сообщение");
    fireEvent.click(document.activeElement!);
    expect(actions.onDeleteMessage.mock.calls).toEqual([["m1"]]);
    // with the menu closed the arrows are the page's again
    expect(arrow("ArrowDown")).toBe(true);
  });

  it("gives the focus back on Escape after the arrows took it, and leaves Alt+arrows to the page", () => {
    renderMenu(
      <>
        {ownMessage}
        <button type="button">поиск</button>
      </>,
    );
    const input = screen.getByText("поиск");
    input.focus();
    rightClick(screen.getByText("https://a.io"));
    expect(fireEvent.keyDown(document.body, { key: "ArrowDown", altKey: true })).toBe(true);
    expect(document.activeElement).toBe(input);
    fireEvent.keyDown(document.body, { key: "ArrowDown" });
    fireEvent.keyDown(document.body, { key: "ArrowDown" });
    expect(document.activeElement?.textContent).toBe("Копировать текст");
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(menu()).toBeNull();
    expect(document.activeElement).toBe(input);
  });

  it("runs the chosen item with the actions in effect", () => {
    const actions = renderMenu(ownMessage);
    rightClick(screen.getByText("привет", { exact: false }));
    fireEvent.click(screen.getByText("Удалить сообщение"));
    expect(actions.onDeleteMessage.mock.calls).toEqual([["m1"]]);
  });
});

describe("editing the composer through the menu", () => {
  function renderComposerWithMenu() {
    vi.useFakeTimers({ toFake: ["requestAnimationFrame"] });
    const onSendText = vi.fn();
    renderMenu(<Composer peerName="Аня" onSendText={onSendText} onSendAttachment={vi.fn()} onTyping={vi.fn()} onError={vi.fn()} />);
    const area = screen.getByLabelText<HTMLTextAreaElement>("Сообщение для Аня");
    fireEvent.change(area, { target: { value: "hello world" } });
    return { area, onSendText };
  }

  it("cuts the selection: the clipboard gets it and the composer's own state loses it", () => {
    const { area, onSendText } = renderComposerWithMenu();
    area.setSelectionRange(5, 11);
    rightClick(area);
    expect(entries()).toEqual(["Вырезать", "Копировать", "Вставить", "Выделить всё"]);
    fireEvent.click(screen.getByText("Вырезать"));
    expect(clipboard.writeText.mock.calls).toEqual([[" world"]]);
    expect(area.value).toBe("hello");
    vi.advanceTimersToNextFrame();
    expect([document.activeElement, area.selectionStart]).toEqual([area, 5]);
    fireEvent.keyDown(area, { key: "Enter" });
    expect(onSendText.mock.calls).toEqual([["hello"]]);
  });

  it("pastes the clipboard's text at the caret, and a refused read changes nothing", async () => {
    const { area } = renderComposerWithMenu();
    area.setSelectionRange(5, 5);
    rightClick(area);
    expect(entries()).toEqual(["Вставить", "Выделить всё"]);
    fireEvent.click(screen.getByText("Вставить"));
    await act(async () => {});
    expect(area.value).toBe("helloвставка world");

    clipboard.readText.mockImplementation(() => Promise.reject(new Error("denied")));
    rightClick(area);
    fireEvent.click(screen.getByText("Вставить"));
    await act(async () => {});
    expect(area.value).toBe("helloвставка world");
  });

  it.each([
    ["a message", () => screen.getByText("привет", { exact: false })],
    ["the field itself", () => screen.getByLabelText("Сообщение для Аня")],
  ])("opened on %s, leaves the arrow keys to the composer's text field", (_, target) => {
    renderMenu(
      <>
        {ownMessage}
        <Composer peerName="Аня" onSendText={vi.fn()} onSendAttachment={vi.fn()} onTyping={vi.fn()} onError={vi.fn()} />
      </>,
    );
    const area = screen.getByLabelText<HTMLTextAreaElement>("Сообщение для Аня");
    area.focus();
    rightClick(target());
    expect(menu()).not.toBeNull();
    expect([fireEvent.keyDown(area, { key: "ArrowUp" }), fireEvent.keyDown(area, { key: "ArrowDown" })]).toEqual([true, true]);
    expect(document.activeElement).toBe(area);
  });

  it("selects all of the field", () => {
    const { area } = renderComposerWithMenu();
    rightClick(area);
    fireEvent.click(screen.getByText("Выделить всё"));
    expect([document.activeElement, area.selectionStart, area.selectionEnd]).toEqual([area, 0, 11]);
  });
});
