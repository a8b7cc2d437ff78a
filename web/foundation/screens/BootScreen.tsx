import "./boot.css";

export interface BootScreenProps {
  /** The server has not answered the check yet; it is tried again. */
  waiting: boolean;
  /** Gives up waiting: the sign-in screen. */
  onSignInAgain: () => void;
}

/** Shown while the stored token is checked at start. */
export function BootScreen({ waiting, onSignInAgain }: BootScreenProps) {
  return (
    <div className="boot">
      <div className="boot-inner">
        <div className="mark">M</div>
        <div className="tarvik">Tarvik</div>
        <div className="boot-bar" role="progressbar" aria-label="Загрузка">
          <i />
        </div>
        {waiting && (
          <div className="boot-wait">
            <p role="status">Нет связи с сервером — пробуем снова…</p>
            <button type="button" className="btn-link" onClick={onSignInAgain}>
              Войти заново
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
