import "./boot.css";

/** Shown while the stored token is checked at start. */
export function BootScreen() {
  return (
    <div className="boot">
      <div className="boot-inner">
        <div className="mark">M</div>
        <div className="tarvik">Tarvik</div>
        <div className="boot-bar" role="progressbar" aria-label="Загрузка">
          <i />
        </div>
      </div>
    </div>
  );
}
