import type { CSSProperties } from "react";
import { Avatar } from "../foundation/widgets/Avatar";
import { BannerImage } from "../foundation/widgets/BannerImage";
import { safeColor } from "../foundation/widgets/colors";
import { IconPhone, IconTrash, IconVideo } from "../foundation/widgets/icons";
import { Modal } from "../foundation/widgets/Modal";
import type { FriendRecord } from "../foundation/types";
import { memberSinceDate, presenceText } from "./presence";
import "./profile.css";

interface ProfileModalProps {
  friend: FriendRecord;
  onClose: () => void;
  onCall: (video: boolean) => void;
  onRemove: () => void;
}

/** One friend's card: banner, avatar ring, presence, bio, call buttons and removal. */
export function ProfileModal({ friend, onClose, onCall, onRemove }: ProfileModalProps) {
  const banner = !!friend.banner_id;
  const call = (video: boolean) => {
    onCall(video);
    onClose();
  };
  return (
    <Modal title="Профиль" onClose={onClose} narrow>
      <div
        className={banner ? "profile has-banner" : "profile"}
        data-online={friend.online ? "true" : "false"}
        style={{ "--who": safeColor(friend.avatar_color) } as CSSProperties}
      >
        {banner && <BannerImage id={friend.banner_id} className="profile-banner" />}
        <div className="profile-mast">
          <span className="profile-ring">
            <Avatar name={friend.display_name} color={friend.avatar_color} avatarId={friend.avatar_id} size={96} />
          </span>
          <div className="profile-id">
            <h3 className="profile-name">{friend.display_name}</h3>
            <span className="profile-handle">@{friend.username}</span>
            <span className="profile-presence">{presenceText(friend)}</span>
          </div>
        </div>
        {friend.bio && <p className="profile-bio">{friend.bio}</p>}
        <div className="profile-actions">
          <button type="button" className="profile-action" onClick={() => call(false)}>
            <IconPhone size={18} />
            Позвонить
          </button>
          <button type="button" className="profile-action" onClick={() => call(true)}>
            <IconVideo size={18} />
            Видео
          </button>
        </div>
        <dl className="profile-meta">
          <dt>В Merovin с</dt>
          <dd>{memberSinceDate(friend.created_at)}</dd>
        </dl>
        <button
          type="button"
          className="profile-remove"
          onClick={() => {
            onRemove();
            onClose();
          }}
        >
          <IconTrash size={15} /> Удалить из друзей
        </button>
      </div>
    </Modal>
  );
}
