import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { api } from "../foundation/services/api";
import type { UserRecord } from "../foundation/types";
import { ProfileSection } from "./ProfileSection";
import { ME, freshPage } from "./page.fixture";
import { useProfileEditor } from "./useProfileEditor";

freshPage();

/** The section with its editor, as the dialog holds them; `me` follows onMe like the main screen's. */
function Harness({ user, onNotice }: { user: UserRecord; onNotice: (t: string, e?: boolean) => void }) {
  const [me, setMe] = useState(user);
  const editor = useProfileEditor(me, setMe, onNotice);
  return <ProfileSection me={me} editor={editor} />;
}

const saveButton = () => document.querySelector<HTMLButtonElement>(".btn.wide")!;
const nameField = () => screen.getByLabelText<HTMLInputElement>("Отображаемое имя");
const saveState = () => [saveButton().textContent, saveButton().disabled, saveButton().classList.contains("btn-primary")];

describe("profile drafts", () => {
  it.each([
    ["nothing changed", () => {}, ["Всё сохранено", true, false]],
    ["spaces around the unchanged name", () => fireEvent.change(nameField(), { target: { value: "  Анна " } }), ["Всё сохранено", true, false]],
    ["only spaces as the name", () => fireEvent.change(nameField(), { target: { value: "   " } }), ["Сохранить", true, true]],
    ["a new bio", () => fireEvent.change(screen.getByPlaceholderText("Пара слов о вас"), { target: { value: "Привет" } }), ["Сохранить", false, true]],
    ["only the colour", () => fireEvent.click(screen.getByLabelText("Цвет #14b8a6")), ["Сохранить", false, true]],
  ])("%s", (_, change, expected) => {
    render(<Harness user={ME} onNotice={vi.fn()} />);
    change();
    expect(saveState()).toEqual(expected);
  });

  it("the placeholder shows the drafted colour and name before saving; the fields keep their limits", () => {
    render(<Harness user={ME} onNotice={vi.fn()} />);
    fireEvent.click(screen.getByLabelText("Цвет #14b8a6"));
    fireEvent.change(nameField(), { target: { value: "Борис Петров" } });
    const placeholder = document.querySelector<HTMLElement>(".avatar-drop .avatar")!;
    expect(placeholder.textContent).toBe("БП");
    expect(placeholder.style.background).toContain("rgb(20, 184, 166)");
    expect(document.querySelectorAll(".swatch.on")).toHaveLength(1);
    expect(nameField().maxLength).toBe(40);
    expect(screen.getByPlaceholderText<HTMLTextAreaElement>("Пара слов о вас").maxLength).toBe(200);
    expect(document.querySelector(".field-hint")!.textContent).toBe("0 / 200");
  });

  it("saves the trimmed name with bio and colour, hands the answer on and then reads Всё сохранено", async () => {
    const update = vi.spyOn(api, "updateProfile").mockImplementation(async (patch) => ({ ...ME, ...patch }) as UserRecord);
    const onNotice = vi.fn();
    render(<Harness user={ME} onNotice={onNotice} />);
    fireEvent.change(nameField(), { target: { value: " Аня " } });
    await act(async () => fireEvent.click(saveButton()));
    expect(update).toHaveBeenCalledWith({ display_name: "Аня", bio: "", avatar_color: "#6d5efc" });
    expect(onNotice).toHaveBeenCalledWith("Профиль сохранён");
    expect(saveState()).toEqual(["Всё сохранено", true, false]);
    expect(nameField().value).toBe(" Аня ");
  });

  it("a failed save reports the server's text", async () => {
    vi.spyOn(api, "updateProfile").mockRejectedValue(new Error("Имя занято"));
    const onNotice = vi.fn();
    render(<Harness user={ME} onNotice={onNotice} />);
    fireEvent.change(nameField(), { target: { value: "Аня" } });
    await act(async () => fireEvent.click(saveButton()));
    expect(onNotice).toHaveBeenCalledWith("Имя занято", true);
    expect(saveState()).toEqual(["Сохранить", false, true]);
  });
});

describe("banner and avatar", () => {
  it("offers Убрать only while there is a picture, and removes it", async () => {
    vi.spyOn(api, "updateProfile").mockResolvedValue({ ...ME, banner_id: null, avatar_id: "a1" });
    const onNotice = vi.fn();
    render(<Harness user={{ ...ME, banner_id: "b1", avatar_id: "a1" }} onNotice={onNotice} />);
    expect(screen.getAllByRole("button", { name: "Убрать" })).toHaveLength(2);
    await act(async () => fireEvent.click(screen.getAllByRole("button", { name: "Убрать" })[0]));
    expect(api.updateProfile).toHaveBeenCalledWith({ remove_banner: true });
    expect(onNotice).toHaveBeenCalledWith("Баннер убран");
    expect(screen.getByText("Баннер не выбран")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Убрать" })).toHaveLength(1);
  });

  it("a file the web view cannot decode is reported and nothing is uploaded", async () => {
    vi.stubGlobal("createImageBitmap", vi.fn(async () => Promise.reject(new Error("Cannot decode"))));
    const send = vi.spyOn(XMLHttpRequest.prototype, "send");
    const onNotice = vi.fn();
    render(<Harness user={ME} onNotice={onNotice} />);
    const file = new File(["not an image"], "x.png", { type: "image/png" });
    await act(async () => fireEvent.change(screen.getByTestId("avatar-input"), { target: { files: [file] } }));
    expect(onNotice).toHaveBeenCalledWith("Cannot decode", true);
    expect(send).not.toHaveBeenCalled();
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Загрузить фото" }).disabled).toBe(false);
  });
});
