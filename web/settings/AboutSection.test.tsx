import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setServerUrl } from "../foundation/services/server";
import { AboutSection } from "./AboutSection";
import { ME } from "./page.fixture";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("about card", () => {
  it("names the version, the server without its scheme, the account and the system", () => {
    setServerUrl("https://chat.example.org:8443/");
    vi.spyOn(navigator, "userAgent", "get").mockReturnValue("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15");
    const { container } = render(<AboutSection me={ME} />);
    const rows = [...container.querySelectorAll(".about-rows div")].map((row) => [
      row.querySelector("span")!.textContent,
      row.querySelector("b")!.textContent,
    ]);
    expect(rows).toEqual([
      ["Версия", __MEROVIN_VERSION__],
      ["Сервер", "chat.example.org:8443"],
      ["Аккаунт", "@anna"],
      ["Платформа", "Linux"],
      ["Шифрование", "TLS + Argon2"],
      ["Звонки", "WebRTC + TURN"],
    ]);
  });
});
