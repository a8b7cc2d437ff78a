import { useAvatarUrl } from "./Avatar";
import "./banner.css";

interface BannerImageProps {
  id?: string | null;
  className?: string;
}

/** The profile banner (fetched through the avatar path), or nothing while there is no picture. */
export function BannerImage({ id, className }: BannerImageProps) {
  const url = useAvatarUrl(id);
  if (!url) return null;
  return <img className={className ? "banner-img " + className : "banner-img"} src={url} alt="" draggable={false} />;
}
