// What the context menu offers for the element the user right-clicked: a
// friend row, an editable text field, or links, images and messages.
import {
  IconCopy,
  IconDownload,
  IconImage,
  IconPaperclip,
  IconPlus,
  IconTrash,
  IconUser,
  type IconComponent,
} from "../../foundation/widgets/icons";
import { insertAtCursor } from "./insertAtCursor";
import { messageText } from "../message/messageText";
import type { TextField } from "../composer/spliceSelection";

export interface MenuItem {
  label: string;
  Icon: IconComponent | null;
  run: () => void;
  /** A separator line goes before the item. */
  group?: boolean;
  danger?: boolean;
}

export interface MenuActions {
  /** Absent where the open chat's messages cannot be deleted: the menu offers no deletion. */
  onDeleteMessage?: (messageId: string) => void;
  onOpenImage: (url: string) => void;
  onOpenProfile: (friendId: string) => void;
}

// Input types that hold editable text with a caret (not checkboxes, ranges, files, buttons, passwords).
const TEXT_INPUTS = new Set(["text", "search", "url", "tel", "email"]);

function editableField(target: Element): TextField | null {
  const field = target.closest("input, textarea");
  if (field instanceof HTMLTextAreaElement) return field.readOnly ? null : field;
  if (field instanceof HTMLInputElement && TEXT_INPUTS.has(field.type) && !field.readOnly) return field;
  return null;
}

function writeClipboard(text: string): void {
  navigator.clipboard?.writeText(text).catch(() => {});
}

function clickLink(href: string, download?: string): void {
  const link = document.createElement("a");
  link.href = href;
  if (download !== undefined) link.download = download;
  document.body.appendChild(link);
  link.click();
  link.remove();
}

function fieldItems(field: TextField): MenuItem[] {
  const items: MenuItem[] = [];
  const start = field.selectionStart;
  const end = field.selectionEnd;
  if (start !== null && end !== null && start !== end) {
    const selected = field.value.slice(start, end);
    items.push(
      {
        label: "Вырезать",
        Icon: IconCopy,
        run: () => {
          writeClipboard(selected);
          insertAtCursor(field, "");
        },
      },
      { label: "Копировать", Icon: IconCopy, run: () => writeClipboard(selected) },
    );
  }
  items.push(
    {
      label: "Вставить",
      Icon: IconPlus,
      run: () => {
        // a refused read leaves the field untouched
        navigator.clipboard
          ?.readText()
          .then((text) => insertAtCursor(field, text))
          .catch(() => {});
      },
    },
    {
      label: "Выделить всё",
      Icon: null,
      run: () => {
        field.focus();
        field.select();
      },
    },
  );
  return items;
}

export function menuItems(target: Element, selectedText: string, actions: MenuActions): MenuItem[] {
  const friend = target.closest("[data-friend-id]");
  if (friend) {
    const id = friend.getAttribute("data-friend-id")!;
    return [{ label: "Открыть профиль", Icon: IconUser, run: () => actions.onOpenProfile(id) }];
  }
  const field = editableField(target);
  if (field) return fieldItems(field);

  const items: MenuItem[] = [];
  const link = target.closest("a.md-link");
  if (link) {
    const href = link.getAttribute("href") ?? "";
    items.push({ label: "Копировать ссылку", Icon: IconCopy, run: () => writeClipboard(href) });
  }
  const image = target.closest("img.att-image");
  if (image instanceof HTMLImageElement) {
    const src = image.getAttribute("src") ?? "";
    items.push(
      { label: "Открыть картинку", Icon: IconImage, run: () => actions.onOpenImage(src) },
      { label: "Сохранить как…", Icon: IconDownload, run: () => clickLink(src, image.dataset.filename || image.alt || "image") },
    );
  }
  const bubble = target.closest("[data-message-id]");
  if (bubble) {
    const text = messageText(bubble);
    if (text.trim() !== "") {
      items.push({ label: "Копировать текст", Icon: IconCopy, group: items.length > 0, run: () => writeClipboard(text) });
    }
    const download = bubble.querySelector("a[download]");
    const href = download?.getAttribute("href");
    if (download instanceof HTMLAnchorElement && href) {
      items.push({ label: "Скачать файл", Icon: IconPaperclip, run: () => download.click() });
    }
    const remove = actions.onDeleteMessage;
    if (remove && bubble.getAttribute("data-mine") === "true" && bubble.getAttribute("data-deleted") !== "true") {
      const id = bubble.getAttribute("data-message-id")!;
      items.push({
        label: "Удалить сообщение",
        Icon: IconTrash,
        danger: true,
        group: items.length > 0,
        run: () => remove(id),
      });
    }
  }
  if (items.length === 0 && selectedText.trim() !== "") {
    items.push({ label: "Копировать", Icon: IconCopy, run: () => writeClipboard(selectedText) });
  }
  return items;
}
