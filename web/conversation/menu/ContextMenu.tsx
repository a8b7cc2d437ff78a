import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { LAYER_MENU, useLayer } from "../../foundation/widgets/useLayer";
import { placeMenu } from "./menuPosition";
import { menuItems, type MenuActions, type MenuItem } from "./menuItems";
import "./context-menu.css";

type ContextMenuProps = MenuActions;

interface OpenMenu {
  x: number;
  y: number;
  items: MenuItem[];
}

/** The page's one context menu, in place of the web view's own. */
export function ContextMenu(props: ContextMenuProps) {
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const element = useRef<HTMLDivElement | null>(null);
  const actions = useRef(props);
  actions.current = props;
  const focusedBefore = useRef<HTMLElement | null>(null);
  const isOpen = useRef(false);
  isOpen.current = menu !== null;
  // over the window while open: what waits for it (the caret of a chat opened meanwhile) waits
  const layer = useLayer(LAYER_MENU);
  const setElement = useCallback(
    (el: HTMLDivElement | null) => {
      element.current = el;
      layer.ref(el);
    },
    [layer.ref],
  );

  useEffect(() => {
    const close = () => setMenu(null);
    const onContextMenu = (event: MouseEvent) => {
      event.preventDefault();
      const target = event.target instanceof Element ? event.target : (event.target as Node | null)?.parentElement;
      // items are fixed now, with the actions of this moment
      const items = target ? menuItems(target, window.getSelection()?.toString() ?? "", actions.current) : [];
      setMenu(items.length > 0 ? { x: event.clientX, y: event.clientY, items } : null);
    };
    const onPress = (event: PointerEvent) => {
      if (!element.current?.contains(event.target as Node)) close();
    };
    // captured on the window, so the menu, the topmost view, takes its keys first
    const onKey = (event: KeyboardEvent) => {
      if (!isOpen.current || event.defaultPrevented) return;
      const inside = element.current?.contains(document.activeElement) ?? false;
      if (event.key === "Escape") {
        event.preventDefault();
        if (inside) focusedBefore.current?.focus();
        close();
      } else if (
        (event.key === "ArrowDown" || event.key === "ArrowUp") &&
        !event.altKey &&
        !event.ctrlKey &&
        !event.metaKey &&
        (inside || !isTextField(document.activeElement))
      ) {
        // the arrows walk the items; the focus stays where it was until then,
        // and a text field with the caret keeps its arrows
        event.preventDefault();
        if (!inside) focusedBefore.current = document.activeElement as HTMLElement | null;
        moveFocus(element.current, event.key === "ArrowDown" ? 1 : -1);
      }
    };
    const listeners: [EventTarget, string, (event: never) => void, boolean?][] = [
      [document, "contextmenu", onContextMenu],
      // captured, so that no element that takes the press for itself keeps the menu open
      [document, "pointerdown", onPress, true],
      [document, "scroll", close, true],
      [window, "blur", close],
      [window, "keydown", onKey, true],
    ];
    for (const [target, type, listener, capture] of listeners) target.addEventListener(type, listener as EventListener, capture);
    return () => {
      for (const [target, type, listener, capture] of listeners) target.removeEventListener(type, listener as EventListener, capture);
    };
  }, []);

  // Moved inside the window after layout, before it is painted.
  useLayoutEffect(() => {
    const el = element.current;
    if (!menu || !el) return;
    const place = placeMenu(menu.x, menu.y, el.offsetWidth, el.offsetHeight, window.innerWidth, window.innerHeight);
    el.style.left = `${place.left}px`;
    el.style.top = `${place.top}px`;
    el.style.setProperty("--origin", place.origin);
  }, [menu]);

  if (!menu) return null;
  return (
    <div
      ref={setElement}
      className="ctx-menu"
      role="menu"
      style={{ left: menu.x, top: menu.y }}
    >
      {menu.items.map((item) => (
        <MenuEntry key={item.label} item={item} onDone={() => setMenu(null)} />
      ))}
    </div>
  );
}

const NOT_TEXT_INPUTS = new Set(["button", "checkbox", "color", "file", "hidden", "image", "radio", "range", "reset", "submit"]);

function isTextField(element: Element | null): boolean {
  if (element instanceof HTMLTextAreaElement) return true;
  if (element instanceof HTMLInputElement) return !NOT_TEXT_INPUTS.has(element.type);
  return element instanceof HTMLElement && element.isContentEditable;
}

function moveFocus(menu: HTMLElement | null, step: number) {
  const items = [...(menu?.querySelectorAll("button") ?? [])];
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLButtonElement);
  const next = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
  items[next].focus();
}

function MenuEntry({ item, onDone }: { item: MenuItem; onDone: () => void }) {
  const { Icon } = item;
  return (
    <>
      {item.group && <span className="ctx-sep" role="separator" />}
      <button
        type="button"
        role="menuitem"
        className={item.danger ? "danger" : undefined}
        onClick={() => {
          item.run();
          onDone();
        }}
      >
        {Icon ? <Icon size={15} /> : <span className="ctx-no-icon" aria-hidden="true" />}
        {item.label}
      </button>
    </>
  );
}
