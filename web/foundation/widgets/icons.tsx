import type { ReactNode } from "react";

interface IconProps {
  size?: number;
  className?: string;
}

export type IconComponent = (props: IconProps) => JSX.Element;

/**
 * Turns a drawing on a 24-unit grid (or the outline of one path) into an icon
 * that takes the colour of the text around it.
 */
function iconFactory(drawing: ReactNode, filled = false): IconComponent {
  const shape = typeof drawing === "string" ? <path d={drawing} /> : drawing;
  return function Icon({ size = 20, className }: IconProps) {
    return (
      <svg
        width={size}
        height={size}
        viewBox="0 0 24 24"
        fill={filled ? "currentColor" : "none"}
        stroke={filled ? "none" : "currentColor"}
        strokeWidth={1.8}
        strokeLinecap="round"
        strokeLinejoin="round"
        className={className}
        aria-hidden="true"
      >
        {shape}
      </svg>
    );
  };
}

const handset =
  "M5.2 3.6h3l1.7 4.3-2.2 1.4a11.5 11.5 0 0 0 7 7l1.4-2.2 4.3 1.7v3a1.6 1.6 0 0 1-1.7 1.6A16.6 16.6 0 0 1 3.6 5.3a1.6 1.6 0 0 1 1.6-1.7z";
const camera = (
  <>
    <rect x="2.5" y="6" width="13" height="12" rx="2.5" />
    <path d="M15.5 10.2 21 7v10l-5.5-3.2" />
  </>
);
const mic = (
  <>
    <rect x="9" y="2.8" width="6" height="11.4" rx="3" />
    <path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21M9 21h6" />
  </>
);
const screen = <path d="M5 4h14a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2zM8.5 20h7M12 16v4" />;
const strike = <path d="M3.5 3.5l17 17" />;
const head = (cx: number) => <circle cx={cx} cy="8" r="3.6" />;
const body = "M2.5 20a6.5 6.5 0 0 1 13 0";
const ring = <circle cx="12" cy="12" r="9" />;
const gear =
  "M18.6 9.6L21.1 10.4L21.1 13.6L18.6 14.4L18.3 15L19.5 17.3L17.3 19.5L15 18.3L14.4 18.6L13.6 21.1L10.4 21.1L9.6 18.6L9 18.3L6.7 19.5L4.5 17.3L5.7 15L5.4 14.4L2.9 13.6L2.9 10.4L5.4 9.6L5.7 9L4.5 6.7L6.7 4.5L9 5.7L9.6 5.4L10.4 2.9L13.6 2.9L14.4 5.4L15 5.7L17.3 4.5L19.5 6.7L18.3 9Z";
const dot = (x: number, y: number) => <circle cx={x} cy={y} r="1.25" fill="currentColor" stroke="none" />;

export const IconPhone = iconFactory(handset);
export const IconHangUp = iconFactory(
  <path d={handset} transform="rotate(135 12 12) translate(12 12) scale(.92) translate(-12 -12)" />,
);
export const IconVideo = iconFactory(camera);
export const IconVideoOff = iconFactory(
  <>
    {camera}
    {strike}
  </>,
);
export const IconMic = iconFactory(mic);
export const IconMicOff = iconFactory(
  <>
    {mic}
    {strike}
  </>,
);
export const IconScreenShare = iconFactory(
  <>
    {screen}
    <path d="M12 13V7.2M9.4 9.6 12 7l2.6 2.6" />
  </>,
);
export const IconScreenShareOff = iconFactory(
  <>
    {screen}
    {strike}
  </>,
);
export const IconSend = iconFactory("M21 3 10.6 13.4M21 3l-6.6 18-3.8-7.6L3 9.6z");
export const IconPaperclip = iconFactory("m20 11.4-8.1 8.1a5 5 0 0 1-7.1-7.1l8.6-8.6a3.3 3.3 0 0 1 4.7 4.7l-8.5 8.5a1.7 1.7 0 0 1-2.4-2.4l7.7-7.7");
export const IconSmile = iconFactory(
  <>
    {ring}
    <path d="M8.3 14.2a4.6 4.6 0 0 0 7.4 0M9 9.6h.01M15 9.6h.01" />
  </>,
);
export const IconTrash = iconFactory("M4 6.8h16M9.4 6.8V4.4h5.2v2.4M6.4 6.8l.9 12.4A1.9 1.9 0 0 0 9.2 21h5.6a1.9 1.9 0 0 0 1.9-1.8l.9-12.4M10 11v6M14 11v6");
export const IconDownload = iconFactory("M12 3.5V15M7.4 10.6 12 15.2l4.6-4.6M4 15.5V18a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-2.5");
export const IconGear = iconFactory(
  <>
    <path d={gear} />
    <circle cx="12" cy="12" r="3" />
  </>,
);
export const IconSearch = iconFactory(
  <>
    <circle cx="10.8" cy="10.8" r="6.6" />
    <path d="m20 20-4.4-4.4" />
  </>,
);
export const IconLogout = iconFactory("M10 4H6a2 2 0 0 0-2 2v12a2 2 0 0 0 2 2h4M14.5 7.5 19 12l-4.5 4.5M19 12H9");
export const IconCheck = iconFactory("m4.8 12.6 4.6 4.6L19.4 7.2");
export const IconCheckDouble = iconFactory("m2 12.8 4.4 4.4 9.4-9.4M11.5 16.2l1 1 9.4-9.4");
export const IconClose = iconFactory("M6 6l12 12M18 6 6 18");
export const IconPlus = iconFactory("M12 5v14M5 12h14");
export const IconUserPlus = iconFactory(
  <>
    {head(9)}
    <path d={`${body}M19 8v6M16 11h6`} />
  </>,
);
export const IconUsers = iconFactory(
  <>
    {head(9)}
    <path d={`${body}M15.6 4.6a3.6 3.6 0 0 1 0 6.8M17.8 14.3a6.5 6.5 0 0 1 3.7 5.7`} />
  </>,
);
export const IconPlay = iconFactory("M8 5.3v13.4a1 1 0 0 0 1.5.9l10.6-6.7a1 1 0 0 0 0-1.8L9.5 4.4A1 1 0 0 0 8 5.3z", true);
export const IconPause = iconFactory(
  <>
    <rect x="6.2" y="5" width="4.2" height="14" rx="1.2" />
    <rect x="13.6" y="5" width="4.2" height="14" rx="1.2" />
  </>,
  true,
);
export const IconFile = iconFactory("M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8zM14 3v5h5");
export const IconImage = iconFactory(
  <>
    <rect x="3" y="4" width="18" height="16" rx="2.5" />
    <circle cx="8.6" cy="9.4" r="1.8" />
    <path d="m21 15.5-4.8-4.8L7 20" />
  </>,
);
export const IconStopCircle = iconFactory(
  <>
    {ring}
    <rect x="9" y="9" width="6" height="6" rx="1.2" fill="currentColor" stroke="none" />
  </>,
);
export const IconVolume = iconFactory("M4 9.4h3.4L12 5.4v13.2l-4.6-4H4zM15.6 9a4.2 4.2 0 0 1 0 6M18.4 6.2a8.2 8.2 0 0 1 0 11.6");
export const IconBell = iconFactory("M6 16.5V11a6 6 0 0 1 12 0v5.5l1.6 1.8H4.4zM10 20.6a2.1 2.1 0 0 0 4 0");
export const IconPalette = iconFactory(
  <>
    <path d="M12 3a9 9 0 0 0 0 18c1.3 0 2-.9 2-1.9 0-1.4-1.1-1.7-1.1-2.9 0-1.1.9-1.7 2-1.7h2.4A3.7 3.7 0 0 0 21 10.8C21 6.5 17 3 12 3z" />
    {dot(7.6, 11.2)}
    {dot(9.6, 7.2)}
    {dot(14.4, 7.2)}
  </>,
);
export const IconShield = iconFactory("M12 3 19.5 6v5.6c0 4.5-3.2 8.2-7.5 9.4-4.3-1.2-7.5-4.9-7.5-9.4V6zM8.6 12l2.4 2.4 4.4-4.6");
export const IconInfo = iconFactory(
  <>
    {ring}
    <path d="M12 11v5.5M12 7.8h.01" />
  </>,
);
export const IconUser = iconFactory(
  <>
    <circle cx="12" cy="8" r="4" />
    <path d="M4.5 20.5a7.5 7.5 0 0 1 15 0" />
  </>,
);
export const IconArrowLeft = iconFactory("M19 12H5M11 6l-6 6 6 6");
export const IconArrowDown = iconFactory("M12 5v14M6 13l6 6 6-6");
export const IconCopy = iconFactory(
  <>
    <rect x="8.5" y="8.5" width="12" height="12" rx="2.2" />
    <path d="M15.5 8.5V6a2 2 0 0 0-2-2H6a2 2 0 0 0-2 2v7.5a2 2 0 0 0 2 2h2.5" />
  </>,
);
export const IconRetry = iconFactory("M20 12a8 8 0 1 1-2.5-5.8M20 4v4.6h-4.6");
export const IconKeyboard = iconFactory(
  <>
    <rect x="2.5" y="6" width="19" height="12" rx="2.2" />
    <path d="M6.5 10h.01M10 10h.01M14 10h.01M17.5 10h.01M8 14h8" />
  </>,
);
export const IconTerminal = iconFactory("m5 7 5 5-5 5M12.5 18H19");
export const IconLock = iconFactory(
  <>
    <rect x="5" y="10.5" width="14" height="10" rx="2.2" />
    <path d="M8 10.5v-3a4 4 0 0 1 8 0v3" />
  </>,
);
export const IconCamera = iconFactory(
  <>
    <path d="M4.2 7.8h2.9l1.7-2.6h6.4l1.7 2.6h2.9A1.2 1.2 0 0 1 21 9v9a1.6 1.6 0 0 1-1.6 1.6H4.6A1.6 1.6 0 0 1 3 18V9a1.2 1.2 0 0 1 1.2-1.2z" />
    <circle cx="12" cy="13.2" r="3.5" />
  </>,
);
export const IconAlert = iconFactory(
  <>
    {ring}
    <path d="M12 7.5V13M12 16.4h.01" />
  </>,
);
export const IconCheckCircle = iconFactory(
  <>
    {ring}
    <path d="m8 12.3 2.7 2.7 5.3-5.5" />
  </>,
);
export const IconChat = iconFactory("M6.5 4h11A2.5 2.5 0 0 1 20 6.5v8a2.5 2.5 0 0 1-2.5 2.5h-7L6 20.5V17h.5A2.5 2.5 0 0 1 4 14.5v-8A2.5 2.5 0 0 1 6.5 4z");
export const IconHash = iconFactory("M10 4 8.4 20M15.6 4 14 20M4.6 9h15.6M3.8 15h15.6");
export const IconPower = iconFactory("M12 3.5v8M7.3 6.4a7.6 7.6 0 1 0 9.4 0");
export const IconTelegram = iconFactory("M21.2 4.2 2.8 11.4l5.9 2.1 8.6-6.2-6.4 7 6.6 5.5zM8.7 13.5l1.3 5.6 2.4-3.3");
export const IconMegaphone = iconFactory("M4 10v4a1.2 1.2 0 0 0 1.2 1.2H7l9 4.6V4.2L7 8.8H5.2A1.2 1.2 0 0 0 4 10zM7 15.2l1.4 4.6M19.2 9.4a3.2 3.2 0 0 1 0 5.2");
