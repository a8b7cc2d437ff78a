import { Avatar } from "../foundation/widgets/Avatar";
import { BannerImage } from "../foundation/widgets/BannerImage";
import { IconCamera } from "../foundation/widgets/icons";
import type { UserRecord } from "../foundation/types";
import { Card } from "./Card";
import { ImageActions } from "./ImageActions";
import { Swatch } from "./Swatch";
import { useFilePicker } from "./useFilePicker";
import { BIO_MAX, NAME_MAX, type ProfileEditor } from "./useProfileEditor";

const AVATAR_COLORS = ["#6d5efc", "#ec4899", "#14b8a6", "#f59e0b", "#b14ef5", "#f04452", "#10b981", "#3b82f6"];

interface ProfileSectionProps {
  me: UserRecord;
  editor: ProfileEditor;
}

export function ProfileSection({ me, editor }: ProfileSectionProps) {
  const banner = useFilePicker("image/*", (file) => void editor.uploadImage("banner", file), "banner-input");
  const avatar = useFilePicker("image/*", (file) => void editor.uploadImage("avatar", file), "avatar-input");
  const shownName = editor.nameDraft || me.username;

  return (
    <>
      <Card title="Баннер" hint="Широкая картинка в шапке вашего профиля — её видят все.">
        <div className="banner-edit">
          {me.banner_id ? <BannerImage id={me.banner_id} /> : <div className="banner-empty">Баннер не выбран</div>}
          <ImageActions
            uploadLabel="Загрузить баннер"
            busy={editor.bannerBusy}
            present={Boolean(me.banner_id)}
            onUpload={banner.open}
            onRemove={() => void editor.removeImage("banner")}
          />
          {banner.input}
        </div>
      </Card>
      <Card>
        <div className="avatar-editor">
          <button
            type="button"
            className="avatar-drop"
            title="Сменить фото"
            disabled={editor.avatarBusy}
            onClick={avatar.open}
          >
            <Avatar name={shownName} color={editor.colorDraft} avatarId={me.avatar_id} size={78} />
            <span className="avatar-drop-veil">
              <IconCamera size={20} />
            </span>
          </button>
          <div className="avatar-editor-actions">
            <strong>{shownName}</strong>
            <span className="dim small">@{me.username}</span>
            <ImageActions
              uploadLabel="Загрузить фото"
              busy={editor.avatarBusy}
              present={Boolean(me.avatar_id)}
              onUpload={avatar.open}
              onRemove={() => void editor.removeImage("avatar")}
            />
          </div>
          {avatar.input}
        </div>
      </Card>
      <Card title="Как вас зовут" hint="Имя видно всем, кто может вам написать." pad>
        <div className="stack">
          <label className="field">
            <span>Отображаемое имя</span>
            <input
              type="text"
              maxLength={NAME_MAX}
              value={editor.nameDraft}
              onChange={(event) => editor.setNameDraft(event.currentTarget.value)}
            />
          </label>
          <label className="field">
            <span>О себе</span>
            <textarea
              maxLength={BIO_MAX}
              placeholder="Пара слов о вас"
              value={editor.bioDraft}
              onChange={(event) => editor.setBioDraft(event.currentTarget.value)}
            />
            <span className="field-hint tnum">
              {editor.bioDraft.length} / {BIO_MAX}
            </span>
          </label>
        </div>
      </Card>
      <Card title="Цвет, если нет фото" hint="Из него собирается заглушка с вашими инициалами." pad>
        <div className="swatches">
          {AVATAR_COLORS.map((color) => (
            <Swatch
              key={color}
              background={`linear-gradient(140deg, ${color}, color-mix(in srgb, ${color} 52%, #000))`}
              title={color}
              label={"Цвет " + color}
              on={color === editor.colorDraft}
              onClick={() => editor.setColorDraft(color)}
            />
          ))}
        </div>
      </Card>
      <button
        type="button"
        className={editor.unsaved ? "btn wide btn-primary" : "btn wide btn-ghost"}
        disabled={!editor.unsaved || editor.profileSaving || editor.nameDraft.trim() === ""}
        onClick={() => void editor.saveProfile()}
      >
        {editor.profileSaving ? "Сохранение…" : editor.unsaved ? "Сохранить" : "Всё сохранено"}
      </button>
    </>
  );
}
