import { describe, expect, it, vi } from "vitest";
import { customSound, setCustomSound } from "../foundation/services/prefs";
import { pickCustomSound, removeCustomSound } from "./customSounds";
import { freshPage } from "./page.fixture";

// Written out here, so that a change of them in the code shows in this test.
const SOUND_NO_ROOM = "Не хватает места для звука — выберите файл поменьше или верните стандартные";
const SOUND_TOO_BIG = "Файл больше 2 МБ — выберите покороче";
const CUSTOM_SOUND_MAX_BYTES = 2 * 1024 * 1024;

freshPage();

const fileOf = (bytes: number) => new Blob([new Uint8Array(bytes)], { type: "audio/wav" });

describe("custom sounds", () => {
  it.each([
    ["exactly 2 MB is taken", CUSTOM_SOUND_MAX_BYTES, ["Звук обновлён"], true],
    ["one byte more is refused", CUSTOM_SOUND_MAX_BYTES + 1, [SOUND_TOO_BIG, true], false],
  ] as const)("%s", async (_, bytes, notice, stored) => {
    const onNotice = vi.fn();
    await pickCustomSound("message", fileOf(bytes), onNotice);
    expect(onNotice).toHaveBeenCalledWith(...notice);
    expect(customSound("message")?.startsWith("data:audio/wav;base64,") ?? false).toBe(stored);
  });

  it("a sound that storage cannot hold is refused and the previous one stays", async () => {
    setCustomSound("ringtone", "data:audio/wav;base64,T0xE");
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key, value) {
      if (value.length > 100) throw new DOMException("full", "QuotaExceededError");
      setItem.call(this, key, value);
    });
    const onNotice = vi.fn();
    await pickCustomSound("ringtone", fileOf(1000), onNotice);
    expect(onNotice).toHaveBeenCalledWith(SOUND_NO_ROOM, true);
    expect(customSound("ringtone")).toBe("data:audio/wav;base64,T0xE");
    expect(localStorage.getItem("merovin_sound_ringtone")).toBe("data:audio/wav;base64,T0xE");
  });

  it("removing brings back the built-in sound of that id only", async () => {
    await pickCustomSound("message", fileOf(10), vi.fn());
    await pickCustomSound("hangup", fileOf(10), vi.fn());
    removeCustomSound("message");
    expect([customSound("message"), customSound("hangup") !== null]).toEqual([null, true]);
  });
});
