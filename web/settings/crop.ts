// Pictures are cut and re-encoded here before upload: banners to the largest
// centred 16:6 rectangle at most 1280 px wide, avatars to the centred square at
// most 512 px a side. Neither is ever enlarged.

const BANNER_RATIO = 16 / 6;
const BANNER_MAX_WIDTH = 1280;
const AVATAR_MAX_SIDE = 512;
const IMAGE_TOO_SMALL = "Картинка слишком маленькая — выберите побольше";
const NO_CANVAS = "canvas недоступен";
const ENCODE_FAILED = "Не удалось обработать изображение";

/** The source rectangle (sx, sy, sw, sh) and the size of the picture drawn from it. */
interface CropPlan {
  sx: number;
  sy: number;
  sw: number;
  sh: number;
  width: number;
  height: number;
}

// A cut that rounds to nothing would upload an empty picture: refuse it.
function checked(plan: CropPlan): CropPlan {
  if (!(plan.width >= 1 && plan.height >= 1)) throw new Error(IMAGE_TOO_SMALL);
  return plan;
}

export function bannerCrop(w: number, h: number): CropPlan {
  const sh = Math.min(h, w / BANNER_RATIO);
  const sw = Math.min(w, sh * BANNER_RATIO);
  const scale = Math.min(1, BANNER_MAX_WIDTH / sw);
  return checked({
    sx: (w - sw) / 2,
    sy: (h - sh) / 2,
    sw,
    sh,
    width: Math.round(sw * scale),
    height: Math.round(sh * scale),
  });
}

export function avatarCrop(w: number, h: number): CropPlan {
  const side = Math.min(w, h);
  const out = Math.min(AVATAR_MAX_SIDE, side);
  return checked({ sx: (w - side) / 2, sy: (h - side) / 2, sw: side, sh: side, width: out, height: out });
}

/** Decodes the file, draws the planned cut and encodes it as JPEG. */
async function cropImage(
  file: Blob,
  plan: (w: number, h: number) => CropPlan,
  quality: number,
): Promise<Blob> {
  const bitmap = await createImageBitmap(file);
  const canvas = document.createElement("canvas");
  try {
    const cut = plan(bitmap.width, bitmap.height);
    canvas.width = cut.width;
    canvas.height = cut.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error(NO_CANVAS);
    context.drawImage(bitmap, cut.sx, cut.sy, cut.sw, cut.sh, 0, 0, cut.width, cut.height);
  } finally {
    bitmap.close?.();
  }
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/jpeg", quality));
  if (!blob) throw new Error(ENCODE_FAILED);
  return blob;
}

export const cropBanner = (file: Blob) => cropImage(file, bannerCrop, 0.88);
export const cropAvatar = (file: Blob) => cropImage(file, avatarCrop, 0.9);
