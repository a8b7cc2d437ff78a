import { useEffect, useState, type CSSProperties } from "react";
import { safeColor } from "./colors";
import { avatarUrl } from "../services/files";
import { useBlobCacheClears } from "../services/useBlobCacheClears";
import "./avatar.css";

/** Initials of a display name: two letters of one word, or the first letters of the first two words. */
export function initials(name: string): string {
  const parts = name.trim().split(/\s+/).filter((part) => part !== "");
  if (parts.length === 0) return "?";
  // Whole code points, so an emoji outside the basic plane is never cut in half.
  const [first, second] = parts.map((part) => Array.from(part));
  const letters = second ? first[0] + second[0] : first.slice(0, 2).join("");
  return letters.toUpperCase();
}

/**
 * The object URL of an authorised picture, or null while loading, on failure
 * and without an id. A late answer for an id no longer shown is dropped; a new
 * id keeps the old picture until its own arrives.
 */
export function useAvatarUrl(id: string | null | undefined): string | null {
  const [url, setUrl] = useState<string | null>(null);
  const clears = useBlobCacheClears();
  useEffect(() => {
    if (!id) {
      setUrl(null);
      return;
    }
    let current = true;
    avatarUrl(id).then(
      (value) => current && setUrl(value),
      () => current && setUrl(null),
    );
    return () => {
      current = false;
    };
  }, [id, clears]);
  return id ? url : null;
}

interface AvatarLook {
  name: string;
  color: string;
  avatarId?: string | null;
  size?: number;
  online?: boolean;
  className?: string;
  style?: CSSProperties;
}

/** A clickable avatar is a button, and a button needs a name that says what it opens. */
type AvatarProps = AvatarLook & ({ onClick?: undefined; label?: undefined } | { onClick: () => void; label: string });

export function Avatar({ name, color, avatarId, size = 40, online, className, style, onClick, label }: AvatarProps) {
  const url = useAvatarUrl(avatarId);
  const base = safeColor(color);
  const classes = ["avatar-wrap", onClick ? "clickable-avatar" : "", className ?? ""].filter(Boolean).join(" ");
  const wrapStyle: CSSProperties = { width: size, height: size, ...style };

  const content = (
    <>
      {url ? (
        <img className="avatar" src={url} alt="" draggable={false} />
      ) : (
        <span
          className="avatar"
          aria-hidden="true"
          style={{
            background: `linear-gradient(140deg, ${base}, color-mix(in srgb, ${base} 52%, #000))`,
            fontSize: size * 0.37,
          }}
        >
          {initials(name)}
        </span>
      )}
      {online !== undefined && (
        <span
          className={online ? "presence-dot on" : "presence-dot"}
          style={{
            width: Math.max(9, size * 0.27),
            height: Math.max(9, size * 0.27),
            borderWidth: Math.max(2, size * 0.055),
          }}
        />
      )}
    </>
  );

  return onClick ? (
    <button type="button" className={classes} style={wrapStyle} aria-label={label} onClick={onClick}>
      {content}
    </button>
  ) : (
    <span className={classes} style={wrapStyle}>
      {content}
    </span>
  );
}
