import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { getPrefs } from "../foundation/services/prefs";
import { SoundSection } from "./SoundSection";
import { freshPage } from "./page.fixture";
import { sectionById } from "./settingsSections";

freshPage();

const rowOf = (label: string) => screen.getByText(label).closest(".setting-row") as HTMLElement;

describe("sound section", () => {
  it("volume works in whole percent", () => {
    render(<SoundSection onNotice={vi.fn()} />);
    const slider = screen.getByLabelText<HTMLInputElement>("Громкость");
    expect(slider.value).toBe("70");
    fireEvent.change(slider, { target: { value: "0" } });
    expect([getPrefs().volume, getPrefs().soundsEnabled]).toEqual([0, true]);
    expect(rowOf("Уровень").querySelector(".setting-value")!.textContent).toBe("0%");
  });

  it("a file chosen with a row's Выбрать goes to that row, which then offers the reset", async () => {
    const onNotice = vi.fn();
    render(<SoundSection onNotice={onNotice} />);
    const input = screen.getByTestId<HTMLInputElement>("sound-input");
    const click = vi.spyOn(input, "click").mockImplementation(() => {});
    fireEvent.click(rowOf("Новое сообщение").querySelector(".mini-btn")!);
    expect(click).toHaveBeenCalled();
    const file = new File(["RIFF"], "beep.wav", { type: "audio/wav" });
    await act(async () => fireEvent.change(input, { target: { files: [file] } }));
    await waitFor(() => expect(onNotice).toHaveBeenCalledWith("Звук обновлён"));
    expect(rowOf("Новое сообщение").textContent).toContain("свой файл");
    expect(rowOf("Входящий звонок").textContent).toContain("стандартный");
    fireEvent.click(screen.getByLabelText("Вернуть стандартный звук: Новое сообщение"));
    expect(rowOf("Новое сообщение").textContent).toContain("стандартный");
    expect(screen.queryByLabelText("Вернуть стандартный звук: Новое сообщение")).toBeNull();
  });

  it("the custom-sound hint names the tree's sound folder, and its README names the settings as they are", () => {
    const root = join(__dirname, "../../");
    localStorage.setItem("merovin_sound_ringtone", "data:audio/wav;base64,UklGRg==");
    render(<SoundSection onNotice={vi.fn()} />);
    const hint = screen.getByText(/^Файл до 2 МБ/).textContent!;
    const folder = /положите свой в (\S+\/)/.exec(hint)![1];
    expect(existsSync(join(root, folder, "README.txt"))).toBe(true);

    // every «quoted» text of the README, a path's steps one by one
    const readme = readFileSync(join(root, "sounds/README.txt"), "utf8");
    const quoted = [...readme.matchAll(/«([^»]+)»/g)].flatMap((m) => m[1].split(" → "));
    const pane = document.body;
    const shown = new Set([
      "Настройки",
      sectionById("sound").label,
      ...[...pane.querySelectorAll("h3, strong, button")].map((el) => el.textContent),
      ...[...pane.querySelectorAll("button[title]")].map((el) => el.getAttribute("title")),
    ]);
    expect(quoted.filter((text) => !shown.has(text))).toEqual([]);
    expect(quoted).toEqual(expect.arrayContaining(["Свои звуки", "Входящий звонок", "Соединение установлено", "Выбрать"]));
  });
});
