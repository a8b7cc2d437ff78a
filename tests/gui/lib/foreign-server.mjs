// A page of another origin on loopback, for the bridge isolation tests. It
// tells its parent (when framed) or its own document what it can reach.
// Prints "listening on PORT" once ready.
import http from "node:http";

const page = `<!doctype html><meta charset="utf-8"><title>foreign</title><script>
  const handlers = window.webkit && window.webkit.messageHandlers;
  const report = {
    origin: location.origin,
    bridge: typeof window.__WEFT__,
    handler: typeof (handlers && handlers.weft),
  };
  (parent !== window ? parent : window).postMessage({ foreign: report }, "*");
</script><p>foreign page</p>`;

const server = http.createServer((req, res) => {
  res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
  res.end(page);
});
server.listen(0, "127.0.0.1", () => console.log(`listening on ${server.address().port}`));
