import { IconLogout } from "../foundation/widgets/icons";
import type { UserRecord } from "../foundation/types";
import { Card } from "./Card";
import { SettingRow } from "./SettingRow";
import type { PasswordChange } from "./usePasswordChange";

/** A registration time as the Russian short date, such as 14.12.2026. */
export function registrationDate(createdAt: string): string {
  const date = new Date(createdAt);
  if (Number.isNaN(date.getTime())) return "—";
  return date.toLocaleDateString("ru-RU", { day: "2-digit", month: "2-digit", year: "numeric" });
}

interface AccountSectionProps {
  me: UserRecord;
  password: PasswordChange;
  onLogout: () => void;
}

export function AccountSection({ me, password, onLogout }: AccountSectionProps) {
  return (
    <>
      <Card title="Учётная запись">
        <SettingRow title="Логин" hint="Его нельзя изменить — по нему вас находят." value={"@" + me.username} />
        <SettingRow title="Регистрация" value={registrationDate(me.created_at)} />
      </Card>
      <Card title="Смена пароля" hint="Понадобится текущий пароль." pad>
        <div className="stack">
          <label className="field">
            <span>Текущий пароль</span>
            <input
              type="password"
              autoComplete="current-password"
              value={password.currentPassword}
              onChange={(event) => password.setCurrentPassword(event.currentTarget.value)}
            />
          </label>
          <label className="field">
            <span>Новый пароль</span>
            <input
              type="password"
              autoComplete="new-password"
              placeholder="минимум 6 символов"
              value={password.newPassword}
              onChange={(event) => password.setNewPassword(event.currentTarget.value)}
            />
          </label>
          {password.passwordResult && (
            <div className={password.passwordResult.ok ? "ok-box" : "error-box"}>{password.passwordResult.text}</div>
          )}
          <button
            type="button"
            className="btn btn-primary"
            disabled={!password.canSubmit}
            onClick={() => void password.submitPasswordChange()}
          >
            {password.passwordBusy ? "Сохранение…" : "Изменить пароль"}
          </button>
        </div>
      </Card>
      <Card title="Выход" hint="Переписка останется на сервере — выйдет только это устройство." pad danger>
        <button type="button" className="btn btn-danger" onClick={onLogout}>
          <IconLogout size={16} /> Выйти из аккаунта
        </button>
      </Card>
    </>
  );
}
