// Which file types the page takes as what they are. Pictures, sounds and
// videos keep their type so that images and players show them; anything else
// (HTML, SVG, scripts...) is taken as opaque bytes, so that it can never run
// as a page of our origin.

/** The type's essence ("image/png") when it is a medium the page may show, else null. */
export function mediaType(type: string): string | null {
  const essence = type.split(";")[0].trim().toLowerCase();
  if (/^(image|audio|video)\/[a-z0-9.+-]+$/.test(essence) && !essence.includes("svg") && !essence.includes("xml")) {
    return essence;
  }
  return null;
}

/** A picture the page can draw once it is downloaded: an SVG, say, is not one. */
export function isDrawnPicture(type: string): boolean {
  return mediaType(type)?.startsWith("image/") ?? false;
}
