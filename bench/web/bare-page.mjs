// The bare equivalent of the main screen that the benchmarks set beside it.
import { APP, SERVER } from "../../e2e/tests/browser.mjs";

/** A bare page on the client's origin with one raw socket; received texts become rows of a list. */
export async function barePage(browser, token) {
  const page = await (await browser.newContext()).newPage();
  await page.goto(APP + "/bare");
  await page.evaluate(
    ([server, token]) =>
      new Promise((resolve) => {
        document.body.replaceChildren();
        const list = document.createElement("div");
        list.className = "bare-list";
        document.body.append(list);
        const ws = new WebSocket(server.replace(/^http/, "ws") + "/ws?token=" + encodeURIComponent(token));
        ws.onmessage = (event) => {
          const frame = JSON.parse(event.data);
          if (frame.type !== "message") return;
          const row = document.createElement("div");
          row.className = "bare-row";
          row.textContent = frame.message.body;
          list.append(row);
        };
        ws.onopen = () => resolve();
        window.__ws = ws;
      }),
    [SERVER, token],
  );
  return page;
}
