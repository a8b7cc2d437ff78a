import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./foundation/screens/App";
import { MainScreen } from "./main-screen/MainScreen";
// The one style sheet, in cascade order: tokens and switches, base rules, shared
// widgets, the foundation's views, then the narrow, safe-area and motion rules,
// which change the views' own rules and so stay last.
import "./styles/tokens.css";
import "./styles/themes.css";
import "./styles/switches.css";
import "./styles/base.css";
import "./styles/animations.css";
import "./styles/scrollbars.css";
import "./styles/buttons.css";
import "./styles/fields.css";
import "./styles/controls.css";
import "./styles/widgets.css";
import "./styles/titlebar.css";
import "./styles/boot.css";
import "./styles/auth.css";
import "./styles/toasts.css";
import "./styles/avatar.css";
import "./styles/banner.css";
import "./styles/modal.css";
import "./styles/settings.css";
import "./styles/telegram.css";
import "./styles/main-screen.css";
import "./styles/sidebar.css";
import "./styles/profile.css";
import "./styles/calls.css";
import "./styles/conversation.css";
import "./styles/attachments.css";
import "./styles/lightbox.css";
import "./styles/composer.css";
import "./styles/emoji.css";
import "./styles/context-menu.css";
import "./styles/narrow.css";
import "./styles/safe-area.css";
import "./styles/reduced-motion.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App MainScreen={MainScreen} />
  </StrictMode>,
);
