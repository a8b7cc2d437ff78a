// A page of another origin on loopback that, framed in the local page, asks
// for every service of the web view and tells its parent what it got.
// Prints "listening on PORT" once ready.
import http from "node:http";

const page = `<!doctype html><meta charset="utf-8"><title>foreign services</title><script>
  async function attempt(what, run) {
    try { return what + " " + (await run()); } catch (e) { return what + " " + e.name; }
  }
  (async () => {
    const results = [
      await attempt("microphone", async () => (await navigator.mediaDevices.getUserMedia({ audio: true })).getTracks().length),
      await attempt("camera", async () => (await navigator.mediaDevices.getUserMedia({ video: true })).getTracks().length),
      await attempt("notifications", async () => typeof Notification === "function" ? await Notification.requestPermission() : "none"),
      await attempt("clipboard", () => navigator.clipboard.readText()),
    ];
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob(["foreign"], { type: "text/plain" }));
    a.download = "foreign.txt";
    document.body.appendChild(a);
    a.click();
    parent.postMessage({ foreign: results }, "*");
  })();
</script><p>foreign page</p>`;

const server = http.createServer((req, res) => {
  res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
  res.end(page);
});
server.listen(0, "127.0.0.1", () => console.log(`listening on ${server.address().port}`));
