// Calls between two users of the whole client, as they end in everyday use.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { control, useBrowser, waitSignInScreen } from "./browser.mjs";
import { CALL_FLAGS, openCall, twoCallers, waitPhase } from "./calls.mjs";

const browser = useBrowser({ flags: CALL_FLAGS });

describe("ending a call by leaving", () => {
  it("signing out during a call ends it for the peer too", async () => {
    const { anna, boris } = await twoCallers(browser);
    const [annaPage, borisPage] = [anna.page, boris.page];
    await openCall(annaPage, boris, false);
    await waitPhase(borisPage, "ringing-in");
    await borisPage.getByRole("button", { name: "Принять звонок" }).click();
    await waitPhase(annaPage, "active");

    // The settings open by their shortcut, below the call screen; the keyboard still reaches them.
    await annaPage.keyboard.press("Control+Comma");
    await annaPage.locator(".settings-nav").getByRole("button", { name: "Аккаунт", exact: true }).press("Enter");
    await annaPage.getByRole("button", { name: "Выйти из аккаунта" }).press("Enter");
    await waitSignInScreen(annaPage);
    await waitPhase(borisPage, "idle", 5000);
    const ends = await control.socketLog({ user: anna.user.id, direction: "in", type: "call_end" });
    assert.equal(ends.length, 1);
  });
});
