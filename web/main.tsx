import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
// The one style sheet: the foundation's rules first, then each view's own,
// which every view imports itself, then the rules that change them all.
import "./foundation/styles/foundation.css";
import { App } from "./foundation/screens/App";
import { MainScreen } from "./main-screen/MainScreen";
import "./foundation/styles/adaptive.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App MainScreen={MainScreen} />
  </StrictMode>,
);
