import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { menuItems } from "./menuItems";

const actions = () => ({ onDeleteMessage: vi.fn(), onOpenImage: vi.fn(), onOpenProfile: vi.fn() });
let writeText: ReturnType<typeof vi.fn>;

beforeEach(() => {
  writeText = vi.fn(() => Promise.resolve());
  Object.defineProperty(navigator, "clipboard", { value: { writeText, readText: vi.fn() }, configurable: true });
});
afterEach(() => {
  document.body.innerHTML = "";
});

function fixture(html: string): HTMLElement {
  document.body.innerHTML = html;
  return document.getElementById("t")!;
}
/** Items as "label", with "|" before a grouped one and "!" after a danger one. */
const shape = (target: Element, selection = "") =>
  menuItems(target, selection, actions()).map((i) => (i.group ? "|" : "") + i.label + (i.danger ? "!" : ""));

const ownBubble = (inner: string, deleted = false) =>
  `<div class="bubble mine" data-message-id="m7" data-mine="true" data-deleted="${deleted}">${inner}</div>`;

describe("menu items by target", () => {
  it("offers no deletion where messages cannot be deleted", () => {
    const target = fixture(ownBubble(`<div class="bubble-body" id="t">текст</div>`));
    const labels = menuItems(target, "", { ...actions(), onDeleteMessage: undefined }).map((i) => i.label);
    expect(labels).toEqual(["Копировать текст"]);
  });

  it.each([
    ["empty space", `<div id="t"></div>`, "", []],
    ["selected text elsewhere", `<p id="t">слово</p>`, " слово ", ["Копировать"]],
    ["blank selected text", `<p id="t">слово</p>`, "  ", []],
    ["a friend row", `<button data-friend-id="f1"><span id="t">Аня</span></button>`, "", ["Открыть профиль"]],
    ["a friend row, even inside a message", `<div data-message-id="m"><span data-friend-id="f"><b id="t"></b></span></div>`, "", ["Открыть профиль"]],
    [
      "a link inside an own message",
      ownBubble(`<div class="bubble-body">see <a class="md-link" id="t" href="https://a.io">https://a.io</a></div>`),
      "",
      ["Копировать ссылку", "|Копировать текст", "|Удалить сообщение!"],
    ],
    [
      "an own file message without text",
      ownBubble(`<div class="att-file"><a id="t" download="a.pdf" href="blob:1">a.pdf</a></div>`),
      "",
      ["Скачать файл", "|Удалить сообщение!"],
    ],
    ["an own file whose address is not ready", ownBubble(`<a id="t" download="a.pdf">a.pdf</a>`), "", ["Удалить сообщение!"]],
    [
      "a deleted own message",
      ownBubble(`<span class="bubble-body" id="t">Сообщение удалено</span>`, true),
      "",
      ["Копировать текст"],
    ],
    [
      "a peer's image",
      `<div data-message-id="m" data-mine="false" data-deleted="false"><img class="att-image" id="t" src="blob:img" alt="cat.png"></div>`,
      "",
      ["Открыть картинку", "Сохранить как…"],
    ],
    [
      "an own image with a caption",
      ownBubble(`<img class="att-image" id="t" src="blob:img" alt=""><div class="bubble-body">подпись</div>`),
      "",
      ["Открыть картинку", "Сохранить как…", "|Копировать текст", "|Удалить сообщение!"],
    ],
    ["a message, with text selected on the page", ownBubble(`<div class="bubble-body" id="t">hi</div>`), "hi", ["Копировать текст", "|Удалить сообщение!"]],
    ["a blank peer message", `<div data-message-id="m" data-mine="false"><div class="bubble-body" id="t"> </div></div>`, "", []],
  ])("%s", (_, html, selection, items) => {
    expect(shape(fixture(html), selection)).toEqual(items);
  });
});

describe("menu items of fields", () => {
  it.each([
    ["a textarea with a selection", `<textarea id="t">hello</textarea>`, [1, 3], ["Вырезать", "Копировать", "Вставить", "Выделить всё"]],
    ["a textarea without one", `<textarea id="t">hello</textarea>`, [2, 2], ["Вставить", "Выделить всё"]],
    ["a text input", `<input id="t" value="abc">`, [0, 3], ["Вырезать", "Копировать", "Вставить", "Выделить всё"]],
    ["a search input", `<input id="t" type="search" value="abc">`, [0, 0], ["Вставить", "Выделить всё"]],
    ["a field inside a message", `<div data-message-id="m" data-mine="true"><input id="t" value="a"></div>`, [0, 0], ["Вставить", "Выделить всё"]],
    ["a password field", `<input id="t" type="password" value="secret">`, [0, 6], []],
    ["a read-only textarea", `<textarea id="t" readonly>abc</textarea>`, [0, 3], []],
    ["a checkbox", `<input id="t" type="checkbox">`, null, []],
    ["a range", `<input id="t" type="range">`, null, []],
    ["a file input", `<input id="t" type="file">`, null, []],
    ["a button input", `<input id="t" type="button" value="Go">`, null, []],
  ])("%s", (_, html, selection, items) => {
    const field = fixture(html) as HTMLInputElement;
    if (selection) field.setSelectionRange(selection[0], selection[1]);
    expect(shape(field)).toEqual(items);
  });
});

describe("menu actions", () => {
  const run = (target: Element, label: string, given = actions(), selection = "") => {
    menuItems(target, selection, given).find((i) => i.label === label)!.run();
    return given;
  };

  it("copies the raw text of a message with a code block, fence markup included", () => {
    const target = fixture(
      ownBubble(`<div class="bubble-body" id="t"><span>code:</span><div class="md-code"><div class="md-code-head"><span>py</span>` +
        `<button>Копировать</button></div><pre>print(1)</pre></div></div>`),
    );
    run(target, "Копировать текст");
    expect(writeText.mock.calls).toEqual([["code:\n```py\nprint(1)\n```"]]);
  });

  it.each([
    ["Копировать ссылку", `<a class="md-link" id="t" href="https://a.io/x?q=1">https://a.io/x?q=1</a>`, "https://a.io/x?q=1"],
    ["Копировать", `<p id="t">текст</p>`, " выделено "],
  ])("%s writes %j exactly", (label, html, written) => {
    run(fixture(html), label, actions(), " выделено ");
    expect(writeText.mock.calls).toEqual([[written]]);
  });

  it("hands the profile, image and deletion to the owner with their ids", () => {
    const given = actions();
    run(fixture(`<div data-friend-id="f9" id="t"></div>`), "Открыть профиль", given);
    run(fixture(`<img class="att-image" id="t" src="blob:pic" alt="">`), "Открыть картинку", given);
    run(fixture(ownBubble(`<div class="bubble-body" id="t">x</div>`)), "Удалить сообщение", given);
    expect([given.onOpenProfile.mock.calls, given.onOpenImage.mock.calls, given.onDeleteMessage.mock.calls]).toEqual([
      [["f9"]],
      [["blob:pic"]],
      [["m7"]],
    ]);
  });

  it.each([
    [`alt="cat.png"`, "cat.png"],
    [`alt=""`, "image"],
    [`alt="a\ufffdb.png" data-filename="a\u202Eb.png"`, "a\u202Eb.png"],
  ])("saves an image with %s as %j through a temporary link", (attributes, name) => {
    const clicked: [string, string][] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push([this.getAttribute("href")!, this.download]);
    });
    run(fixture(`<img class="att-image" id="t" src="blob:pic" ${attributes}>`), "Сохранить как…");
    expect(clicked).toEqual([["blob:pic", name]]);
    expect(document.querySelectorAll("a")).toHaveLength(0);
  });

  it("downloads a file through the bubble's own link", () => {
    const target = fixture(ownBubble(`<a id="dl" download="a.pdf" href="blob:1">a.pdf</a><span id="t"></span>`));
    const click = vi.spyOn(document.getElementById("dl")!, "click").mockImplementation(() => {});
    run(target, "Скачать файл");
    expect(click).toHaveBeenCalledTimes(1);
  });

  it("ignores a refused clipboard write", async () => {
    writeText.mockImplementation(() => Promise.reject(new Error("denied")));
    run(fixture(`<p id="t"></p>`), "Копировать", actions(), "x");
    await Promise.resolve();
  });
});
