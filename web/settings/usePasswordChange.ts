import { useState } from "react";
import { api } from "../foundation/services/api";
import { failureText } from "../foundation/failureText";

const PASSWORD_MIN = 6;

interface PasswordResult {
  ok: boolean;
  text: string;
}

/** The password fields and the last attempt's result, shown in the card rather than as a toast. */
export function usePasswordChange() {
  const [currentPassword, setCurrentPassword] = useState("");
  const [newPassword, setNewPassword] = useState("");
  const [passwordBusy, setPasswordBusy] = useState(false);
  const [passwordResult, setPasswordResult] = useState<PasswordResult | null>(null);

  async function submitPasswordChange() {
    setPasswordBusy(true);
    setPasswordResult(null);
    try {
      await api.changePassword(currentPassword, newPassword);
      setPasswordResult({ ok: true, text: "Пароль изменён" });
      setCurrentPassword("");
      setNewPassword("");
    } catch (error) {
      setPasswordResult({ ok: false, text: failureText(error, "Не удалось изменить пароль") });
    } finally {
      setPasswordBusy(false);
    }
  }

  return {
    currentPassword,
    setCurrentPassword,
    newPassword,
    setNewPassword,
    passwordBusy,
    passwordResult,
    canSubmit: !passwordBusy && currentPassword !== "" && newPassword.length >= PASSWORD_MIN,
    submitPasswordChange,
  };
}

export type PasswordChange = ReturnType<typeof usePasswordChange>;
