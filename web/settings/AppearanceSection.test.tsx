import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { getPrefs, setPref } from "../foundation/services/prefs";
import { AppearanceSection } from "./AppearanceSection";
import { freshPage } from "./page.fixture";

freshPage();

const marked = (selector: string) =>
  [...document.querySelectorAll(selector + ".on")].map((el) => el.getAttribute("aria-label") ?? el.textContent);

describe("appearance choices", () => {
  it("theme, accent and wallpaper: a click applies the choice and marks only it", () => {
    render(<AppearanceSection />);
    fireEvent.click(screen.getByText("Бездна"));
    fireEvent.click(screen.getByLabelText("Акцент Океан"));
    fireEvent.click(screen.getByText("Точки"));
    expect([getPrefs().theme, getPrefs().accent, getPrefs().wallpaper]).toEqual(["abyss", "ocean", "dots"]);
    expect(document.documentElement.getAttribute("data-theme")).toBe("abyss");
    expect(document.documentElement.style.getPropertyValue("--accent")).toBe("#0ea5e9");
    expect(marked(".theme-card")).toEqual(["Безднадля OLED"]);
    expect(marked(".swatch")).toEqual(["Акцент Океан"]);
    expect(marked(".chip")).toEqual(["Точки"]);
  });

  it("an accent outside the table marks no swatch", () => {
    setPref("accent", "sepia");
    render(<AppearanceSection />);
    expect(marked(".swatch")).toEqual([]);
  });

  it.each([
    ["85", 0.85, "85%"],
    ["130", 1.3, "130%"],
    ["105", 1.05, "105%"],
  ])("text size at %s stores %s and shows %s", (value, stored, shown) => {
    render(<AppearanceSection />);
    const slider = screen.getByLabelText<HTMLInputElement>("Размер текста");
    expect([slider.min, slider.max, slider.step, slider.value]).toEqual(["85", "130", "5", "100"]);
    fireEvent.change(slider, { target: { value } });
    expect(getPrefs().fontScale).toBe(stored);
    expect(slider.closest(".setting-row")!.querySelector(".setting-value")!.textContent).toBe(shown);
  });

  it("bubble shape is chosen with the segmented control", () => {
    render(<AppearanceSection />);
    fireEvent.click(screen.getByText("Мягкие"));
    expect(getPrefs().bubbleStyle).toBe("soft");
    expect(document.documentElement.getAttribute("data-bubble")).toBe("soft");
  });
});
