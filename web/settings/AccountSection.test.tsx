import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { api } from "../foundation/services/api";
import { AccountSection, registrationDate } from "./AccountSection";
import { ME, freshPage } from "./page.fixture";
import { usePasswordChange } from "./usePasswordChange";

freshPage();

function Harness({ onLogout = () => {} }: { onLogout?: () => void }) {
  return <AccountSection me={ME} password={usePasswordChange()} onLogout={onLogout} />;
}

const field = (name: string) => screen.getByLabelText<HTMLInputElement>(name);
const submit = () => screen.getByRole<HTMLButtonElement>("button", { name: /Изменить пароль|Сохранение/ });
const type = (current: string, next: string) => {
  fireEvent.change(field("Текущий пароль"), { target: { value: current } });
  fireEvent.change(field("Новый пароль"), { target: { value: next } });
};

describe("account section", () => {
  it("shows the login and the registration date", () => {
    render(<Harness />);
    expect(screen.getByText("@anna")).toBeTruthy();
    expect(registrationDate("2026-12-14T10:00:00Z")).toBe("14.12.2026");
    expect(screen.getByText("14.12.2026")).toBeTruthy();
  });

  it.each([
    ["", "secret2", true],
    ["old", "12345", true],
    ["old", "123456", false],
  ])("current %j and new %j: disabled %s", (current, next, disabled) => {
    render(<Harness />);
    type(current, next);
    expect(submit().disabled).toBe(disabled);
  });

  it("a refused change keeps both fields and shows the server's reason; a right one empties them", async () => {
    const change = vi.spyOn(api, "changePassword").mockRejectedValueOnce(new Error("Неверный текущий пароль"));
    render(<Harness />);
    type("wrong", "secret2");
    await act(async () => fireEvent.click(submit()));
    expect(document.querySelector(".error-box")!.textContent).toBe("Неверный текущий пароль");
    expect([field("Текущий пароль").value, field("Новый пароль").value]).toEqual(["wrong", "secret2"]);

    change.mockResolvedValueOnce(undefined);
    type("secret1", "secret2");
    await act(async () => fireEvent.click(submit()));
    expect(change).toHaveBeenLastCalledWith("secret1", "secret2");
    expect(document.querySelector(".error-box")).toBeNull();
    expect(document.querySelector(".ok-box")!.textContent).toBe("Пароль изменён");
    expect([field("Текущий пароль").value, field("Новый пароль").value]).toEqual(["", ""]);
  });

  it("signs out at once", () => {
    const onLogout = vi.fn();
    render(<Harness onLogout={onLogout} />);
    fireEvent.click(screen.getByRole("button", { name: "Выйти из аккаунта" }));
    expect(onLogout).toHaveBeenCalledTimes(1);
  });
});
