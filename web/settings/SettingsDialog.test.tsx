import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { SettingsScreenProps } from "./SettingsScreen";
import { ME } from "./page.fixture";

// The dialog's own module is a stand-in here (the real one has its own tests),
// counted at each load and failing at will.
let loads = 0;
function standIn(fail: boolean) {
  vi.doMock("./SettingsScreen", () => {
    loads += 1;
    if (fail) throw new Error("offline");
    return { SettingsScreen: (props: SettingsScreenProps) => <div role="dialog">{props.me.display_name}</div> };
  });
}

const props = (): SettingsScreenProps => ({
  me: ME,
  onMe: vi.fn(),
  onClose: vi.fn(),
  onLogout: vi.fn(),
  onNotice: vi.fn(),
  tgStatus: { configured: true, linked: false, awaiting: "", account: null },
  tgChats: 0,
  onTgLinked: vi.fn(),
  onTgUnlink: vi.fn(async () => {}),
});

beforeEach(() => {
  vi.resetModules();
  loads = 0;
});
afterEach(cleanup);

test("shows nothing until its code has come, then the dialog; a later opening has it at once", async () => {
  standIn(false);
  const { SettingsDialog } = await import("./SettingsDialog");
  const first = render(<SettingsDialog {...props()} />);
  expect(first.container.innerHTML).toBe("");
  expect((await screen.findByRole("dialog")).textContent).toBe("Анна");
  first.unmount();
  render(<SettingsDialog {...props()} />);
  expect(screen.getByRole("dialog").textContent).toBe("Анна");
  expect(loads).toBe(1);
});

test("a load that fails says so and closes the dialog; the next opening loads afresh", async () => {
  standIn(true);
  const { SettingsDialog, SETTINGS_UNAVAILABLE } = await import("./SettingsDialog");
  const failed = props();
  render(<SettingsDialog {...failed} />);
  await waitFor(() => expect(failed.onClose).toHaveBeenCalledTimes(1));
  expect(failed.onNotice).toHaveBeenCalledWith(SETTINGS_UNAVAILABLE, true);
  cleanup();

  standIn(false);
  render(<SettingsDialog {...props()} />);
  await screen.findByRole("dialog");
  expect(loads).toBe(2);
});
