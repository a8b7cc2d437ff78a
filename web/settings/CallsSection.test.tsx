import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { getPrefs } from "../foundation/services/prefs";
import { CallsSection } from "./CallsSection";
import { freshPage } from "./page.fixture";

freshPage();

const device = (kind: MediaDeviceKind, deviceId: string, label = "") => ({ kind, deviceId, label, groupId: "" }) as MediaDeviceInfo;
const options = (name: string) =>
  [...screen.getByLabelText<HTMLSelectElement>(name).options].map((o) => [o.value, o.textContent]);
const hintOf = (name: string) => screen.getByLabelText(name).closest(".setting-row")!.querySelector(".setting-text span")!.textContent;

describe("call devices and quality", () => {
  it("lists each kind after По умолчанию, naming unlabelled devices by position", () => {
    render(
      <CallsSection
        devices={[device("audioinput", "m1"), device("videoinput", "c1", "USB Cam"), device("audioinput", "m2"), device("audiooutput", "s1")]}
      />,
    );
    expect(options("Микрофон")).toEqual([["", "По умолчанию"], ["m1", "Микрофон 1"], ["m2", "Микрофон 2"]]);
    expect(options("Камера")).toEqual([["", "По умолчанию"], ["c1", "USB Cam"]]);
    expect([hintOf("Микрофон"), hintOf("Камера")]).toEqual(["2 найдено", "1 найдено"]);
    fireEvent.change(screen.getByLabelText("Микрофон"), { target: { value: "m2" } });
    expect(getPrefs().micDeviceId).toBe("m2");
  });

  it("without a device list both choices hold only the default and ask for access", () => {
    render(<CallsSection devices={[]} />);
    expect(options("Камера")).toEqual([["", "По умолчанию"]]);
    expect(hintOf("Камера")).toBe("разрешите доступ, чтобы увидеть список");
  });

  it("frames per second are stored as a number and shown chosen again", () => {
    const view = render(<CallsSection devices={[]} />);
    fireEvent.click(screen.getByRole("button", { name: "30" }));
    expect(getPrefs().screenFps).toBe(30);
    view.unmount();
    render(<CallsSection devices={[]} />);
    expect(screen.getByRole("button", { name: "30" }).getAttribute("aria-pressed")).toBe("true");
  });
});
