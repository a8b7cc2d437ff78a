import { IconTrash } from "../foundation/widgets/icons";
import type { UserRecord } from "../foundation/types";
import { Card } from "./Card";
import { SettingRow } from "./SettingRow";

interface DeveloperSectionProps {
  me: UserRecord;
  serverDraft: string;
  setServerDraft: (text: string) => void;
  applyServer: () => void;
  latencyMs: number | null;
  latencyBusy: boolean;
  measureLatency: () => void;
  wipeLocalData: () => void;
}

export function DeveloperSection(props: DeveloperSectionProps) {
  const agent = navigator.userAgent;
  return (
    <>
      <Card
        title="Адрес сервера"
        hint="Позволяет указать на другой развёрнутый экземпляр. При смене адреса вы выйдете из аккаунта."
        pad
      >
        <div className="server-row">
          <input
            className="text-input"
            aria-label="Адрес сервера"
            value={props.serverDraft}
            onChange={(event) => props.setServerDraft(event.currentTarget.value)}
          />
          <button type="button" className="mini-btn ghost" onClick={props.applyServer}>
            Применить
          </button>
        </div>
      </Card>
      <Card title="Диагностика">
        <SettingRow title="Отклик сервера" hint="Время полного HTTP-запроса к /api/me.">
          <span className="setting-value tnum">{props.latencyMs === null ? "—" : props.latencyMs + " мс"}</span>
          <button
            type="button"
            className="mini-btn ghost"
            disabled={props.latencyBusy}
            onClick={props.measureLatency}
          >
            {props.latencyBusy ? "Проверка…" : "Проверить"}
          </button>
        </SettingRow>
        <SettingRow title="Идентификатор аккаунта">
          <span className="setting-value mono" title={props.me.id}>
            {props.me.id}
          </span>
        </SettingRow>
        <SettingRow title="User agent">
          <span className="setting-value mono" title={agent}>
            {agent}
          </span>
        </SettingRow>
      </Card>
      <Card
        title="Локальные данные"
        hint="Стирает токен, настройки и свои звуки на этом устройстве, затем перезагружает окно."
        pad
        danger
      >
        <button type="button" className="btn btn-danger" onClick={props.wipeLocalData}>
          <IconTrash size={16} /> Стереть и перезагрузить
        </button>
      </Card>
    </>
  );
}
