// What WebKitGTK gives the bridge's own script world: the message handler
// "weft", whose postMessage resolves with the native side's answer.
interface Window {
  webkit: {
    messageHandlers: {
      weft: { postMessage(text: string): Promise<unknown> };
    };
  };
}
