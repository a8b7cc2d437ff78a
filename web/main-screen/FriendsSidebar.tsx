import { memo, useMemo, useState, type ReactNode, type RefObject } from "react";
import { failureText } from "../foundation/failureText";
import { Avatar } from "../foundation/widgets/Avatar";
import { badgeText } from "../foundation/widgets/badge";
import {
  IconChat,
  IconCheck,
  IconClose,
  IconGear,
  IconLogout,
  IconSearch,
  IconUserPlus,
  IconUsers,
} from "../foundation/widgets/icons";
import type { FriendRecord, SearchUserRecord, UserRecord } from "../foundation/types";
import { SourceTabs, type Source } from "../foundation/widgets/SourceTabs";
import { useNarrow } from "../foundation/widgets/useNarrow";
import { buildSections, emptyState, type Section } from "./sidebarSections";
import { SidebarResizer } from "./SidebarResizer";
import { usePeopleSearch } from "./usePeopleSearch";
import "./sidebar.css";

export interface FriendsSidebarProps {
  me: UserRecord;
  friends: FriendRecord[];
  activeId: string | null;
  connected: boolean;
  typingIds: ReadonlySet<string>;
  searchRef: RefObject<HTMLInputElement>;
  onSelect: (id: string) => void;
  onAddFriend: (username: string) => Promise<unknown>;
  onAccept: (id: string) => Promise<unknown>;
  onDecline: (id: string) => Promise<unknown>;
  onOpenSettings: () => void;
  onLogout: () => void;
  onNotice: (text: string, isError?: boolean) => void;
  telegramUnread: number;
  onSource: (source: Source) => void;
  /** The sidebar width shown now, for the width handle. */
  width: number;
  /** The last load of the friends list failed. */
  friendsFailed?: boolean;
  onRetryFriends?: () => void;
}

const isMac = () => /mac/i.test(navigator.userAgent);
const ignore = () => {};

/** Memoised: a message in the open chat changes nothing here. */
export const FriendsSidebar = memo(function FriendsSidebar(props: FriendsSidebarProps) {
  const { me, friends, connected, searchRef, onOpenSettings, onLogout, telegramUnread, onSource } = props;
  const narrow = useNarrow();
  const [query, setQuery] = useState("");
  const [adding, setAdding] = useState<string | null>(null);
  const trimmed = query.trim();
  const { results, searching } = usePeopleSearch(trimmed);
  const sections = useMemo(() => buildSections(friends, trimmed, results, me), [friends, trimmed, results, me]);
  const empty = emptyState(friends, trimmed, sections, searching, props.friendsFailed);
  const ownUnread = friends.reduce((sum, f) => sum + f.unread, 0);

  const addFriend = async (user: SearchUserRecord) => {
    setAdding(user.id);
    try {
      await props.onAddFriend(user.username);
      props.onNotice(`Заявка отправлена: ${user.display_name}`);
      setQuery("");
    } catch (error) {
      props.onNotice(failureText(error, "Не удалось отправить заявку"), true);
    } finally {
      setAdding(null);
    }
  };

  return (
    <aside className="sidebar">
      {!narrow && <SidebarResizer width={props.width} />}
      <SourceTabs source="merovin" merovinUnread={ownUnread} telegramUnread={telegramUnread} onSelect={onSource} />
      <header className="sidebar-head">
        <button type="button" className="me-card" title="Ваш профиль и настройки" onClick={onOpenSettings}>
          <Avatar name={me.display_name} color={me.avatar_color} avatarId={me.avatar_id} size={38} />
          <span className="me-text">
            <strong>{me.display_name}</strong>
            {connected ? (
              <span className="conn on">
                <i />в сети
              </span>
            ) : (
              <span className="conn off">
                <i />
                переподключение…
              </span>
            )}
          </span>
        </button>
        <div className="sidebar-head-actions">
          <button type="button" className="icon-btn" title="Настройки" aria-label="Настройки" onClick={onOpenSettings}>
            <IconGear size={18} />
          </button>
          <button type="button" className="icon-btn" title="Выйти" aria-label="Выйти" onClick={onLogout}>
            <IconLogout size={18} />
          </button>
        </div>
      </header>
      <div className="search-wrap">
        <div className="search-field">
          <IconSearch size={15} />
          <input
            ref={searchRef}
            value={query}
            placeholder="Поиск людей"
            aria-label="Поиск людей"
            onChange={(e) => setQuery(e.target.value)}
            onKeyDown={(e) => e.key === "Escape" && setQuery("")}
          />
          {searching && <span className="search-spinner" aria-hidden="true" />}
          {query ? (
            <button type="button" className="search-clear" title="Очистить" aria-label="Очистить поиск" onClick={() => setQuery("")}>
              <IconClose size={13} />
            </button>
          ) : (
            <span className="search-kbd" aria-hidden="true">
              <kbd>{isMac() ? "⌘" : "Ctrl"}</kbd>
              <kbd>K</kbd>
            </span>
          )}
        </div>
      </div>
      <nav className="sidebar-scroll">
        {sections.map((section) => (
          <SidebarSection key={section.id} section={section} adding={adding} onAdd={addFriend} {...props} />
        ))}
        {empty && (
          <div className="sb-empty">
            <span className="sb-empty-icon">{empty.kind === "no-friends" ? <IconUsers size={22} /> : <IconChat size={20} />}</span>
            <p>{empty.text}</p>
            {empty.kind === "failed" && (
              <button type="button" className="btn btn-ghost" onClick={props.onRetryFriends}>
                Повторить
              </button>
            )}
          </div>
        )}
      </nav>
      <footer className="sidebar-foot">
        <span className="by-tarvik">
          Merovin by <span className="tarvik">Tarvik</span>
        </span>
      </footer>
    </aside>
  );
});

interface SectionProps extends FriendsSidebarProps {
  section: Section;
  adding: string | null;
  onAdd: (user: SearchUserRecord) => void;
}

function SidebarSection({ section, adding, onAdd, activeId, typingIds, onSelect, onAccept, onDecline }: SectionProps) {
  const rows = section.rows;
  return (
    <section className="sb-section">
      <h3 className="section-title">
        {section.title}
        {section.countClass && <span className={section.countClass}>{rows.length}</span>}
      </h3>
      {rows.map((row) => {
        const name = row.display_name;
        switch (section.id) {
          case "online":
          case "offline":
            return (
              <FriendRow
                key={row.id}
                friend={row as FriendRecord}
                active={row.id === activeId}
                typing={typingIds.has(row.id)}
                onSelect={onSelect}
              />
            );
          case "incoming":
            return (
              <PersonRow key={row.id} person={row} sub={"@" + row.username} presence>
                <RowButton title="Принять заявку" label={`Принять заявку от ${name}`} onClick={() => onAccept(row.id).catch(ignore)}>
                  <IconCheck size={15} />
                </RowButton>
                <RowButton ghost title="Отклонить заявку" label={`Отклонить заявку от ${name}`} onClick={() => onDecline(row.id).catch(ignore)}>
                  <IconClose size={15} />
                </RowButton>
              </PersonRow>
            );
          case "outgoing":
            return (
              <PersonRow key={row.id} person={row} sub="ждёт ответа">
                <RowButton ghost title="Отменить заявку" label={`Отменить заявку для ${name}`} onClick={() => onDecline(row.id).catch(ignore)}>
                  <IconClose size={15} />
                </RowButton>
              </PersonRow>
            );
          case "others":
            return (
              <PersonRow key={row.id} person={row} sub={"@" + row.username} presence>
                <RowButton title="Добавить в друзья" label={`Добавить ${name} в друзья`} disabled={adding === row.id} onClick={() => onAdd(row as SearchUserRecord)}>
                  <IconUserPlus size={15} />
                </RowButton>
              </PersonRow>
            );
        }
      })}
    </section>
  );
}

interface PersonRowProps {
  person: FriendRecord | SearchUserRecord;
  sub: string;
  /** Shows the presence dot on the avatar. */
  presence?: boolean;
  children: ReactNode;
}

/** A request or search row: not clickable itself, its actions at the end. */
function PersonRow({ person, sub, presence, children }: PersonRowProps) {
  return (
    <div className="row">
      <Avatar
        name={person.display_name}
        color={person.avatar_color}
        avatarId={person.avatar_id}
        size={38}
        online={presence ? person.online : undefined}
      />
      <span className="row-text">
        <strong>{person.display_name}</strong>
        <span>{sub}</span>
      </span>
      <span className="row-end">{children}</span>
    </div>
  );
}

interface RowButtonProps {
  title: string;
  label: string;
  ghost?: boolean;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
}

function RowButton({ title, label, ghost, disabled, onClick, children }: RowButtonProps) {
  return (
    <button
      type="button"
      className={ghost ? "mini-btn round ghost" : "mini-btn round"}
      title={title}
      aria-label={label}
      disabled={disabled}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

interface FriendRowProps {
  friend: FriendRecord;
  active: boolean;
  typing: boolean;
  onSelect: (id: string) => void;
}

function FriendRow({ friend, active, typing, onSelect }: FriendRowProps) {
  const classes = ["row", "clickable", active ? "active" : "", friend.unread > 0 ? "unread" : ""].filter(Boolean).join(" ");
  return (
    <button
      type="button"
      className={classes}
      aria-current={active ? "true" : undefined}
      data-friend-id={friend.id}
      onClick={() => onSelect(friend.id)}
    >
      <Avatar name={friend.display_name} color={friend.avatar_color} avatarId={friend.avatar_id} size={40} online={friend.online} />
      <span className="row-text">
        <strong>{friend.display_name}</strong>
        {typing ? (
          <span className="row-sub is-typing">
            <span className="typing-dots" aria-hidden="true">
              <i />
              <i />
              <i />
            </span>
            печатает
          </span>
        ) : (
          <span className={friend.online ? "row-sub is-online" : "row-sub"}>{friend.online ? "в сети" : "не в сети"}</span>
        )}
      </span>
      <span className="row-end">{friend.unread > 0 && <span className="badge">{badgeText(friend.unread)}</span>}</span>
    </button>
  );
}
