// Links a Telegram account on the server in up to three steps: phone number,
// login code and, when the account has one, its cloud password.
import { useEffect, useRef, useState, type InputHTMLAttributes, type ReactNode } from "react";
import { failureText } from "../foundation/failureText";
import { api } from "../foundation/services/api";
import { IconLock, IconTelegram } from "../foundation/widgets/icons";
import type { TelegramStatusRecord } from "../foundation/types";
import "./telegram.css";

type LoginStep = "phone" | "code" | "password";

interface TelegramLoginProps {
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
      onNotice(failureText(error, "Не удалось"), true);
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
        <StepForm
          text="Введите номер телефона — Telegram пришлёт код в официальное приложение."
          input={{ type: "text", inputMode: "tel", placeholder: "+7 900 000-00-00", "aria-label": "Номер телефона" }}
          value={phone}
          onValue={setPhone}
          busy={busy}
          label="Получить код"
          busyLabel="Отправка…"
          onSubmit={requestCode}
        />
      )}
      {step === "code" && (
        <StepForm
          text={`Код пришёл в Telegram на ${phone || "ваш номер"}.`}
          input={{ type: "text", inputMode: "numeric", placeholder: "12345", "aria-label": "Код из Telegram", autoFocus: true }}
          value={code}
          onValue={setCode}
          busy={busy}
          label="Войти"
          busyLabel="Проверка…"
          onSubmit={submitCode}
        >
          <button type="button" className="btn btn-ghost" disabled={busy} onClick={() => setStep("phone")}>
            Другой номер
          </button>
        </StepForm>
      )}
      {step === "password" && (
        <StepForm
          text={"На аккаунте включена двухэтапная проверка." + (hint !== "" ? " Подсказка: " + hint : "")}
          input={{ type: "password", placeholder: "Облачный пароль", "aria-label": "Облачный пароль Telegram", autoFocus: true }}
          value={password}
          onValue={setPassword}
          busy={busy}
          label="Подтвердить"
          busyLabel="Проверка…"
          onSubmit={submitPassword}
        />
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

interface StepFormProps {
  text: string;
  input: InputHTMLAttributes<HTMLInputElement>;
  value: string;
  onValue: (value: string) => void;
  busy: boolean;
  label: string;
  busyLabel: string;
  onSubmit: () => void;
  children?: ReactNode;
}

/** One step: its explanation, its field (Enter submits) and its primary button. */
function StepForm({ text, input, value, onValue, busy, label, busyLabel, onSubmit, children }: StepFormProps) {
  return (
    <>
      <p>{text}</p>
      <input
        className="text-input"
        {...input}
        value={value}
        onChange={(event) => onValue(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter") return;
          event.preventDefault();
          onSubmit();
        }}
      />
      <button type="button" className="btn btn-primary" disabled={busy} onClick={onSubmit}>
        {busy ? busyLabel : label}
      </button>
      {children}
    </>
  );
}
