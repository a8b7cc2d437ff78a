// What WebKitGTK gives the page scripts: the bridge's own script world has the
// message handler "weft", whose postMessage resolves with the native side's
// answer; the local page's world has "weftTooltip" (page_tooltips.cpp).
interface Window {
  webkit: {
    messageHandlers: {
      weft: { postMessage(text: string): Promise<unknown> };
      weftTooltip?: { postMessage(message: "look" | "hold" | "free"): void };
    };
  };
}
