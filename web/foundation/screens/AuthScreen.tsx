import { useState, type FormEvent } from "react";
import { api } from "../services/api";
import { setServerUrl } from "../services/server";
import { leaveSignInNotice, useSignInNotice } from "../services/signInNotice";
import { useServerUrl } from "../services/useServerUrl";
import type { UserRecord } from "../types";
import "./auth.css";

type Mode = "login" | "register";

interface AuthScreenProps {
  onAuth: (user: UserRecord, token: string) => void;
}

/** Sign-in and registration, with the server address row in the footer. */
export function AuthScreen({ onAuth }: AuthScreenProps) {
  const [mode, setMode] = useState<Mode>("login");
  const [username, setUsername] = useState("");
  const [displayName, setDisplayName] = useState("");
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [serverOpen, setServerOpen] = useState(false);
  const notice = useSignInNotice();
  const address = useServerUrl();
  const [serverInput, setServerInput] = useState(address);
  // A change made elsewhere (the settings, just before signing out) replaces the draft.
  const [draftOf, setDraftOf] = useState(address);
  if (draftOf !== address) {
    setDraftOf(address);
    setServerInput(address);
  }

  const login = mode === "login";

  // The browser's required-field check runs before this; the server judges the rest.
  async function submit(event: FormEvent) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    leaveSignInNotice(null);
    try {
      const answer = login
        ? await api.login(username, password)
        : await api.register(username, displayName || username, password);
      onAuth(answer.user, answer.token);
    } catch (failure) {
      setError(failure instanceof Error ? failure.message : "Что-то пошло не так");
    } finally {
      setBusy(false);
    }
  }

  function switchMode() {
    setMode(login ? "register" : "login");
    setError(null);
  }

  function saveServer() {
    leaveSignInNotice(null);
    setServerUrl(serverInput);
    setServerOpen(false);
  }

  return (
    <div className="auth">
      <form className="auth-card" onSubmit={submit}>
        <div className="auth-head">
          <div className="mark">M</div>
          <h1>Merovin</h1>
          <p>{login ? "С возвращением" : "Создайте аккаунт"}</p>
        </div>

        {/* A new block on every switch: its entrance runs again and the name takes the focus. */}
        <div className="auth-fields" key={mode}>
          <label className="field">
            <span>Имя пользователя</span>
            <input
              type="text"
              autoFocus
              autoComplete="username"
              placeholder="например, dorin"
              required
              value={username}
              onChange={(e) => setUsername(e.target.value)}
            />
          </label>
          {!login && (
            <label className="field">
              <span>Отображаемое имя</span>
              <input
                type="text"
                placeholder="как вас будут видеть"
                value={displayName}
                onChange={(e) => setDisplayName(e.target.value)}
              />
            </label>
          )}
          <label className="field">
            <span>Пароль</span>
            <input
              type="password"
              autoComplete={login ? "current-password" : "new-password"}
              placeholder="минимум 6 символов"
              required
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          </label>
        </div>

        {error !== null ? (
          <div className="error-box">{error}</div>
        ) : (
          notice !== null && (
            <div className="ok-box" role="status">
              {notice}
            </div>
          )
        )}

        <button type="submit" className="btn btn-primary" disabled={busy}>
          {busy ? "Подождите…" : login ? "Войти" : "Зарегистрироваться"}
        </button>
        <button type="button" className="btn-link" onClick={switchMode}>
          {login ? "Нет аккаунта? Создать" : "Уже есть аккаунт? Войти"}
        </button>

        <div className="auth-foot">
          <div className="by-tarvik">
            от команды <span className="tarvik">Tarvik</span>
          </div>
          <button type="button" className="btn-quiet" onClick={() => setServerOpen(!serverOpen)}>
            Сервер: {address.replace(/^https?:\/\//, "")}
          </button>
          {serverOpen && (
            <div className="server-row">
              <input
                type="text"
                className="text-input"
                placeholder="https://chat.example.com:8443"
                spellCheck={false}
                value={serverInput}
                onChange={(e) => setServerInput(e.target.value)}
              />
              <button type="button" className="mini-btn" onClick={saveServer}>
                OK
              </button>
            </div>
          )}
        </div>
      </form>
    </div>
  );
}
