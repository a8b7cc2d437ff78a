import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import * as files from "../foundation/services/files";
import { customSound, getPrefs, setCustomSound, setPref } from "../foundation/services/prefs";
import { StorageSection } from "./StorageSection";
import { freshPage } from "./page.fixture";

freshPage();

function Harness({ onNotice }: { onNotice: (t: string, e?: boolean) => void }) {
  const [cacheCount, setCacheCount] = useState(3);
  return <StorageSection cacheCount={cacheCount} setCacheCount={setCacheCount} onNotice={onNotice} />;
}

describe("storage section", () => {
  it("clears the file cache and shows 0 from then on", () => {
    const clear = vi.spyOn(files, "clearBlobCache");
    const onNotice = vi.fn();
    render(<Harness onNotice={onNotice} />);
    expect(screen.getByText("3 в памяти этой сессии")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Очистить" }));
    expect(clear).toHaveBeenCalled();
    expect(screen.getByText("0 в памяти этой сессии")).toBeTruthy();
    expect(onNotice).toHaveBeenCalledWith("Кэш очищен");
  });

  it("resets theme, accent and text size at once and keeps the custom sounds", () => {
    setPref("theme", "slate");
    setPref("accent", "gold");
    setPref("fontScale", 1.2);
    setCustomSound("message", "data:audio/wav;base64,AA==");
    const onNotice = vi.fn();
    render(<Harness onNotice={onNotice} />);
    fireEvent.click(screen.getByRole("button", { name: "Сбросить настройки" }));
    expect([getPrefs().theme, getPrefs().accent, getPrefs().fontScale]).toEqual(["midnight", "violet", 1]);
    expect(document.documentElement.getAttribute("data-theme")).toBe("midnight");
    expect(customSound("message")).toBe("data:audio/wav;base64,AA==");
    expect(onNotice).toHaveBeenCalledWith("Настройки сброшены");
  });
});
