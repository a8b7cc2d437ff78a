// The building blocks every section is made of.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Card } from "./Card";
import { Segmented } from "./Segmented";
import { SettingRow } from "./SettingRow";
import { Slider } from "./Slider";
import { Switch } from "./Switch";

afterEach(cleanup);

const structure = (el: Element): string =>
  el.tagName.toLowerCase() +
  (el.className ? "." + el.className.replace(/ /g, ".") : "") +
  (el.children.length ? "(" + [...el.children].map(structure).join(" ") + ")" : "");

describe("Card", () => {
  it.each([
    ["title, hint and children", { title: "T", hint: "H", children: <i /> }, "section.card(div.card-head(h3 p) div.card-body(i))"],
    ["only a title and a hint: a note without body", { title: "T", hint: "H" }, "section.card(div.card-head(h3 p))"],
    ["only a hint", { hint: "H" }, "section.card(div.card-head(p))"],
    ["no title or hint, padded", { pad: true, children: <i /> }, "section.card(div.card-body.pad(i))"],
    ["danger", { title: "T", danger: true, children: <i /> }, "section.card.danger-zone(div.card-head(h3) div.card-body(i))"],
  ])("%s", (_, props, expected) => {
    const { container } = render(<Card {...props} />);
    expect(structure(container.firstElementChild!)).toBe(expected);
  });
});

describe("SettingRow", () => {
  it("puts the title and the optional hint left of the control", () => {
    const { container } = render(
      <>
        <SettingRow title="A" hint="B">
          <button />
        </SettingRow>
        <SettingRow title="C" />
      </>,
    );
    expect([...container.children].map(structure)).toEqual([
      "div.setting-row(div.setting-text(strong span) button)",
      "div.setting-row(div.setting-text(strong))",
    ]);
  });
});

describe("Switch", () => {
  it("shows its state and only asks for a toggle", () => {
    const onToggle = vi.fn();
    const { rerender } = render(<Switch on={false} onToggle={onToggle} label="Звуки" />);
    const button = screen.getByRole("switch", { name: "Звуки" });
    expect([button.className, button.getAttribute("aria-checked"), button.getAttribute("type")]).toEqual([
      "switch",
      "false",
      "button",
    ]);
    fireEvent.click(button);
    expect(onToggle).toHaveBeenCalledTimes(1);
    expect(button.getAttribute("aria-checked")).toBe("false"); // no state of its own
    rerender(<Switch on onToggle={onToggle} label="Звуки" />);
    expect([button.className, button.getAttribute("aria-checked")]).toEqual(["switch on", "true"]);
  });
});

describe("Slider", () => {
  it.each([
    [0, 100, 0, "0%"],
    [0, 100, 100, "100%"],
    [85, 130, 100, "33.33"],
    [85, 130, 130, "100%"],
  ])("from %d to %d at %d fills %s of the track", (min, max, value, fill) => {
    render(<Slider min={min} max={max} value={value} onChange={() => {}} label="L" />);
    expect(screen.getByLabelText("L").style.getPropertyValue("--fill")).toContain(fill);
  });

  it("reports every input as a number, with step 1 by default", () => {
    const onChange = vi.fn();
    render(<Slider min={0} max={100} value={70} onChange={onChange} label="Громкость" />);
    const input = screen.getByLabelText<HTMLInputElement>("Громкость");
    expect([input.type, input.min, input.max, input.step, input.value]).toEqual(["range", "0", "100", "1", "70"]);
    fireEvent.change(input, { target: { value: "42" } });
    expect(onChange).toHaveBeenCalledWith(42);
  });
});

describe("Segmented", () => {
  it("presses the option equal to the value and reports the chosen id", () => {
    const onChange = vi.fn();
    const options = [
      { id: "60", label: "60" },
      { id: "30", label: "30" },
    ];
    render(<Segmented value="30" options={options} onChange={onChange} />);
    const group = screen.getByRole("group");
    expect(group.className).toBe("segmented");
    const buttons = screen.getAllByRole("button");
    expect(buttons.map((b) => [b.textContent, b.className, b.getAttribute("aria-pressed")])).toEqual([
      ["60", "", "false"],
      ["30", "on", "true"],
    ]);
    fireEvent.click(buttons[0]);
    expect(onChange).toHaveBeenCalledWith("60");
  });
});
