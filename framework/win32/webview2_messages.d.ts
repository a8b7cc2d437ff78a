// What the system web view (WebView2) gives its documents: the message
// channel to the host, window.chrome.webview.
interface WebView2Channel {
  postMessage(message: unknown): void;
  addEventListener(type: "message", listener: (event: MessageEvent) => void): void;
}

interface Window {
  chrome?: { webview?: WebView2Channel };
}
