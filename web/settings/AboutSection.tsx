import { serverUrl } from "../foundation/services/server";
import type { UserRecord } from "../foundation/types";
import { Card } from "./Card";
import { systemName } from "./platform";

export function AboutSection({ me }: { me: UserRecord }) {
  const rows: [string, string][] = [
    ["Версия", __MEROVIN_VERSION__],
    ["Сервер", serverUrl().replace(/^https?:\/\//i, "")],
    ["Аккаунт", "@" + me.username],
    ["Платформа", systemName(navigator.userAgent)],
    ["Шифрование", "TLS + Argon2"],
    ["Звонки", "WebRTC + TURN"],
  ];
  return (
    <Card>
      <div className="about-card">
        <div className="mark">M</div>
        <h4>Merovin</h4>
        <div className="by-tarvik">
          от команды <span className="tarvik">Tarvik</span>
        </div>
        <div className="about-rows">
          {rows.map(([name, value]) => (
            <div key={name}>
              <span>{name}</span>
              <b>{value}</b>
            </div>
          ))}
        </div>
      </div>
    </Card>
  );
}
