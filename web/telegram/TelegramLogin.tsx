// Links a Telegram account on the server in up to three steps: phone number,
// login code and, when the account has one, its cloud password.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { api } from "../foundation/api";
import { IconLock, IconTelegram } from "../foundation/icons";
import type { TelegramStatusRecord } from "../foundation/types";

export type LoginStep = "phone" | "code" | "password";

export interface TelegramLoginProps {
  status: Pick<TelegramStatusRecord, "awaiting">;
  onLinked: () => void;
  onNotice: (text: string, isError?: boolean) => void;
  compact?: boolean;
}

/** The step a sign-in the server still waits on continues at, if any. */
function awaitedStep(awaiting: string): LoginStep | null {
  return awaiting === "code" || awaiting === "password" ? awaiting : null;
}

const LINKED = "Telegram подключён";

export function TelegramLogin({ status, onLinked, onNotice, compact = false }: TelegramLoginProps) {
  const [step, setStep] = useState<LoginStep>(() => awaitedStep(status.awaiting) ?? "phone");
  const [phone, setPhone] = useState("");
  const [code, setCode] = useState("");
  const [password, setPassword] = useState("");
  const [hint, setHint] = useState("");
  const [busy, setBusy] = useState(false);
  // Two Enter presses in one tick must not send twice.
  const busyRef = useRef(false);

  useEffect(() => {
    const next = awaitedStep(status.awaiting);
    if (next) setStep(next);
  }, [status.awaiting]);

  async function run(request: () => Promise<void>) {
    if (busyRef.current) return;
    busyRef.current = true;
    setBusy(true);
    try {
      await request();
    } catch (error) {
      onNotice((error instanceof Error && error.message) || "Не удалось", true);
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  }

  const requestCode = () =>
    run(async () => {
      await api.tgRequestCode(phone);
      setStep("code");
      onNotice("Код отправлен в Telegram");
    });

  const submitCode = () =>
    run(async () => {
      const answer = await api.tgSubmitCode(code);
      setCode("");
      if (answer?.status === "password_required") {
        setHint(answer.hint ?? "");
        setStep("password");
        onNotice("Включена двухэтапная проверка — нужен пароль");
      } else {
        onLinked();
        onNotice(LINKED);
      }
    });

  const submitPassword = () =>
    run(async () => {
      await api.tgSubmitPassword(password);
      setPassword("");
      onLinked();
      onNotice(LINKED);
    });

  const onEnter = (action: () => void) => (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      action();
    }
  };

  return (
    <div className={compact ? "tg-login compact" : "tg-login"}>
      {!compact && (
        <>
          <div className="tg-mark">
            <IconTelegram size={26} />
          </div>
          <h3>Подключить Telegram</h3>
        </>
      )}
      {step === "phone" && (
        <>
          <p>Введите номер телефона — Telegram пришлёт код в официальное приложение.</p>
          <input
            className="text-input"
            type="text"
            inputMode="tel"
            placeholder="+7 900 000-00-00"
            aria-label="Номер телефона"
            value={phone}
            onChange={(event) => setPhone(event.target.value)}
            onKeyDown={onEnter(requestCode)}
          />
          <button type="button" className="btn btn-primary" disabled={busy} onClick={requestCode}>
            {busy ? "Отправка…" : "Получить код"}
          </button>
        </>
      )}
      {step === "code" && (
        <>
          <p>Код пришёл в Telegram на {phone || "ваш номер"}.</p>
          <input
            className="text-input"
            type="text"
            inputMode="numeric"
            placeholder="12345"
            aria-label="Код из Telegram"
            autoFocus
            value={code}
            onChange={(event) => setCode(event.target.value)}
            onKeyDown={onEnter(submitCode)}
          />
          <button type="button" className="btn btn-primary" disabled={busy} onClick={submitCode}>
            {busy ? "Проверка…" : "Войти"}
          </button>
          <button type="button" className="btn btn-ghost" disabled={busy} onClick={() => setStep("phone")}>
            Другой номер
          </button>
        </>
      )}
      {step === "password" && (
        <>
          <p>
            На аккаунте включена двухэтапная проверка.
            {hint !== "" && " Подсказка: " + hint}
          </p>
          <input
            className="text-input"
            type="password"
            placeholder="Облачный пароль"
            aria-label="Облачный пароль Telegram"
            autoFocus
            value={password}
            onChange={(event) => setPassword(event.target.value)}
            onKeyDown={onEnter(submitPassword)}
          />
          <button type="button" className="btn btn-primary" disabled={busy} onClick={submitPassword}>
            {busy ? "Проверка…" : "Подтвердить"}
          </button>
        </>
      )}
      <div className="tg-warn">
        <IconLock size={13} />
        <span>
          Вход идёт через ваш сервер: он держит сессию Telegram и видит код и пароль в момент входа. Пароль нигде не
          сохраняется.
        </span>
      </div>
    </div>
  );
}
