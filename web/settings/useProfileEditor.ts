// The profile drafts and the image changes of the profile section. The drafts
// are taken from the user once; whether they are unsaved is judged against the
// current user, so after a save the button reads "Всё сохранено".
import { useState } from "react";
import { api, type ProfilePatch } from "../foundation/services/api";
import { forgetAvatar, uploadFile } from "../foundation/services/files";
import type { UserRecord } from "../foundation/types";
import { cropAvatar, cropBanner } from "./crop";
import { failureText } from "../foundation/failureText";
import type { Notice } from "./notice";

type ImageKind = "avatar" | "banner";

const IMAGE_CHANGES: Record<
  ImageKind,
  {
    crop: (file: Blob) => Promise<Blob>;
    filename: string;
    patch: (id: string) => ProfilePatch;
    removal: ProfilePatch;
    uploaded: string;
    uploadFailed: string;
    removed: string;
    removeFailed: string;
  }
> = {
  avatar: {
    crop: cropAvatar,
    filename: "avatar.jpg",
    patch: (id) => ({ avatar_id: id }),
    removal: { remove_avatar: true },
    uploaded: "Аватар обновлён",
    uploadFailed: "Не удалось загрузить аватар",
    removed: "Аватар убран",
    removeFailed: "Не удалось убрать аватар",
  },
  banner: {
    crop: cropBanner,
    filename: "banner.jpg",
    patch: (id) => ({ banner_id: id }),
    removal: { remove_banner: true },
    uploaded: "Баннер обновлён",
    uploadFailed: "Не удалось загрузить баннер",
    removed: "Баннер убран",
    removeFailed: "Не удалось убрать баннер",
  },
};

export const NAME_MAX = 40;
export const BIO_MAX = 200;

export function useProfileEditor(me: UserRecord, onMe: (user: UserRecord) => void, onNotice: Notice) {
  const [nameDraft, setNameDraft] = useState(me.display_name);
  const [bioDraft, setBioDraft] = useState(me.bio ?? "");
  const [colorDraft, setColorDraft] = useState(me.avatar_color);
  const [profileSaving, setProfileSaving] = useState(false);
  const [busy, setBusy] = useState<Record<ImageKind, boolean>>({ avatar: false, banner: false });

  const unsaved =
    nameDraft.trim() !== me.display_name || bioDraft !== (me.bio ?? "") || colorDraft !== me.avatar_color;

  const setImageBusy = (kind: ImageKind, value: boolean) => setBusy((old) => ({ ...old, [kind]: value }));

  async function changeImage(kind: ImageKind, file: File | null) {
    const change = IMAGE_CHANGES[kind];
    setImageBusy(kind, true);
    try {
      let user: UserRecord;
      if (file) {
        const picture = await change.crop(file);
        const uploaded = await uploadFile(picture, change.filename);
        user = await api.updateProfile(change.patch(uploaded.id));
        forgetAvatar(uploaded.id);
      } else {
        user = await api.updateProfile(change.removal);
      }
      onMe(user);
      onNotice(file ? change.uploaded : change.removed);
    } catch (error) {
      onNotice(failureText(error, file ? change.uploadFailed : change.removeFailed), true);
    } finally {
      setImageBusy(kind, false);
    }
  }

  async function saveProfile() {
    setProfileSaving(true);
    try {
      onMe(await api.updateProfile({ display_name: nameDraft.trim(), bio: bioDraft, avatar_color: colorDraft }));
      onNotice("Профиль сохранён");
    } catch (error) {
      onNotice(failureText(error, "Не удалось сохранить профиль"), true);
    } finally {
      setProfileSaving(false);
    }
  }

  return {
    nameDraft,
    setNameDraft,
    bioDraft,
    setBioDraft,
    colorDraft,
    setColorDraft,
    unsaved,
    profileSaving,
    avatarBusy: busy.avatar,
    bannerBusy: busy.banner,
    saveProfile,
    uploadImage: (kind: ImageKind, file: File) => changeImage(kind, file),
    removeImage: (kind: ImageKind) => changeImage(kind, null),
  };
}

export type ProfileEditor = ReturnType<typeof useProfileEditor>;
