import { useEffect, useMemo, useState } from "react";
import { realtime } from "../foundation/services/realtime";
import { CallController, type LookupFriend } from "./CallController";
import type { CallState } from "./types";

/**
 * The call controller of the signed-in screen: created once, its signalling
 * handler subscribed while mounted. Going away (sign-out) or the page closing
 * ends a call under way, tells the peer and releases the devices.
 */
export function useCall(lookupFriend: LookupFriend): CallState {
  const [controller] = useState(() => new CallController());
  const [view, setView] = useState(controller.view);
  controller.lookupFriend = lookupFriend;

  useEffect(() => {
    controller.onChange = setView;
    setView(controller.view);
    window.addEventListener("pagehide", controller.leave);
    return () => {
      window.removeEventListener("pagehide", controller.leave);
      controller.onChange = null;
      controller.leave();
      controller.stopMeter();
    };
  }, [controller]);

  useEffect(() => realtime.on(controller.handle), [controller, lookupFriend]);

  return useMemo(
    () => ({
      ...view,
      startCall: controller.startCall,
      acceptCall: controller.acceptCall,
      rejectCall: controller.rejectCall,
      hangUp: controller.hangUp,
      toggleMute: controller.toggleMute,
      toggleCamera: controller.toggleCamera,
      toggleShare: controller.toggleShare,
      clearError: controller.clearError,
    }),
    [view, controller],
  );
}
