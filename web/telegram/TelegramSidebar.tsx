// The left column while Telegram chats are shown: a note when the server has no
// Telegram keys, the sign-in form, or the linked account's dialog list.
import { useMemo, useState, type ReactNode } from "react";
import { failureText } from "../foundation/failureText";
import { IconAlert, IconClose, IconHash, IconLogout, IconSearch, IconTelegram } from "../foundation/widgets/icons";
import type { TelegramDialogRecord, TelegramStatusRecord } from "../foundation/types";
import { SourceTabs, type Source } from "../foundation/widgets/SourceTabs";
import { DialogRow } from "./DialogRow";
import { dialogQuery, filterDialogs } from "./dialogs";
import { TelegramLogin } from "./TelegramLogin";
import "./telegram.css";

export interface TelegramSidebarProps {
  status: TelegramStatusRecord;
  ready: boolean;
  dialogs: TelegramDialogRecord[];
  /** The last load of the dialog list failed. */
  dialogsFailed?: boolean;
  onRetryDialogs?: () => void;
  activeId: string | null;
  merovinUnread: number;
  onSelect: (id: string) => void;
  onSource: (source: Source) => void;
  onLinked: () => void;
  onUnlink: () => Promise<void>;
  onNotice: (text: string, isError?: boolean) => void;
}

const DIALOGS_FAILED = "Не удалось загрузить список чатов.";

export function TelegramSidebar(props: TelegramSidebarProps) {
  const { status, dialogs, merovinUnread, onSource, onLinked, onNotice } = props;
  const telegramUnread = dialogs.reduce((sum, dialog) => sum + dialog.unread, 0);
  return (
    <aside className="sidebar">
      <SourceTabs source="telegram" merovinUnread={merovinUnread} telegramUnread={telegramUnread} onSelect={onSource} />
      {!status.configured ? (
        <NotConfigured />
      ) : !status.linked ? (
        <TelegramLogin status={status} onLinked={onLinked} onNotice={onNotice} />
      ) : (
        <DialogList {...props} />
      )}
    </aside>
  );
}

function NotConfigured() {
  return (
    <div className="sb-empty">
      <div className="sb-empty-icon">
        <IconAlert size={22} />
      </div>
      <p>
        Telegram не настроен на сервере. Нужны <code>TELEGRAM_API_ID</code> и <code>TELEGRAM_API_HASH</code> с
        my.telegram.org — добавьте их в <code>/opt/merovin/.env</code> и перезапустите сервер.
      </p>
    </div>
  );
}

function DialogList(props: TelegramSidebarProps) {
  const { status, ready, dialogs, dialogsFailed, activeId, onSelect, onUnlink, onNotice } = props;
  const [busy, setBusy] = useState(false);
  const [search, setSearch] = useState("");
  const query = dialogQuery(search);
  const shown = useMemo(() => filterDialogs(dialogs, query), [dialogs, query]);
  const account = status.account;

  async function unlink() {
    setBusy(true);
    try {
      await onUnlink();
      onNotice("Telegram отключён");
    } catch (error) {
      onNotice(failureText(error, "Не удалось"), true);
    } finally {
      setBusy(false);
    }
  }

  return (
    <>
      <header className="sidebar-head tg-head">
        <div className="tg-mark small">
          <IconTelegram size={18} />
        </div>
        <div className="me-text">
          <strong>{account?.first_name || "Telegram"}</strong>
          <span className="conn on">
            <i />
            {account?.username ? "@" + account.username : account?.phone || "подключён"}
          </span>
        </div>
        <button
          type="button"
          className="icon-btn"
          title="Отключить Telegram"
          aria-label="Отключить Telegram"
          disabled={busy}
          onClick={unlink}
        >
          <IconLogout size={18} />
        </button>
      </header>
      <div className="search-wrap">
        <div className="search-field">
          <IconSearch size={15} />
          <input
            placeholder="Поиск по чатам"
            aria-label="Поиск по чатам Telegram"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            onKeyDown={(event) => event.key === "Escape" && setSearch("")}
          />
          {search !== "" && (
            <button type="button" className="search-clear" title="Очистить" aria-label="Очистить поиск" onClick={() => setSearch("")}>
              <IconClose size={13} />
            </button>
          )}
        </div>
      </div>
      <nav className="sidebar-scroll">
        {shown.map((dialog) => (
          <DialogRow key={dialog.id} dialog={dialog} active={dialog.id === activeId} onSelect={onSelect} />
        ))}
        {ready && dialogs.length === 0 && dialogsFailed && (
          // a list that never came is not an empty one
          <Empty
            icon={<IconAlert size={20} />}
            action={
              <button type="button" className="btn btn-ghost" onClick={props.onRetryDialogs}>
                Повторить
              </button>
            }
          >
            {DIALOGS_FAILED}
          </Empty>
        )}
        {ready && dialogs.length === 0 && !dialogsFailed && (
          <Empty icon={<IconHash size={20} />}>
            Чатов не нашлось. Напишите кому-нибудь из Telegram — диалог появится здесь.
          </Empty>
        )}
        {query !== "" && shown.length === 0 && dialogs.length > 0 && (
          <Empty icon={<IconSearch size={20} />}>По запросу «{query}» ничего нет.</Empty>
        )}
      </nav>
      <footer className="sidebar-foot">
        <div className="by-tarvik">
          Telegram через <span className="tarvik">Merovin</span>
        </div>
      </footer>
    </>
  );
}

function Empty({ icon, children, action }: { icon: ReactNode; children: ReactNode; action?: ReactNode }) {
  return (
    <div className="sb-empty">
      <div className="sb-empty-icon">{icon}</div>
      <p>{children}</p>
      {action}
    </div>
  );
}
