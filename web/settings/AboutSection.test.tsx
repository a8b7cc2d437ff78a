import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { setServerUrl } from "../foundation/services/server";
import { AboutSection, aboutPlatform } from "./AboutSection";
import { ME } from "./page.fixture";

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe("about card", () => {
  it("names the version, the server without its scheme and the account", () => {
    setServerUrl("https://chat.example.org:8443/");
    const { container } = render(<AboutSection me={ME} />);
    const rows = [...container.querySelectorAll(".about-rows div")].map((row) => [
      row.querySelector("span")!.textContent,
      row.querySelector("b")!.textContent,
    ]);
    expect(rows).toEqual([
      ["Версия", __MEROVIN_VERSION__],
      ["Сервер", "chat.example.org:8443"],
      ["Аккаунт", "@anna"],
      ["Платформа", "Windows"],
      ["Шифрование", "TLS + Argon2"],
      ["Звонки", "WebRTC + TURN"],
    ]);
  });

  it.each([
    ["Mozilla/5.0 (Linux; ANDROID 14; Pixel 8)", "Android"],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "Windows"],
    ["Mozilla/5.0 (X11; Linux x86_64)", "Windows"],
  ])("%s reads %s", (agent, name) => {
    expect(aboutPlatform(agent)).toBe(name);
  });
});
