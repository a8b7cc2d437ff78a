// Plays an audio file in Debian's Chromium, as the peer's browser would play a
// voice message, and prints one JSON line: the media element's verdict and
// the decoded length. Runs without any network (run it under `unshare -n`).
//   node play-in-chromium.mjs FILE MIME
import { readFile } from "node:fs/promises";
import { launchChromium } from "../../../e2e/chromium.mjs";

const [file, mime] = process.argv.slice(2);
const bytes = (await readFile(file)).toString("base64");
const browser = await launchChromium(["--autoplay-policy=no-user-gesture-required"]);
try {
  const page = await browser.newPage();
  const result = await page.evaluate(
    async ([b64, type]) => {
      const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const url = URL.createObjectURL(new Blob([data], { type }));
      const audio = new Audio(url);
      const element = await new Promise((resolve) => {
        audio.oncanplaythrough = () => resolve("canplaythrough");
        audio.onerror = () => resolve("error " + (audio.error && audio.error.code));
        setTimeout(() => resolve("timeout"), 5000);
      });
      let played = false;
      try {
        await audio.play();
        await new Promise((r) => setTimeout(r, 300));
        played = audio.currentTime > 0;
      } catch (e) {
        played = String(e);
      }
      let decoded = null;
      try {
        decoded = (await new AudioContext().decodeAudioData(data.buffer.slice(0))).duration;
      } catch (e) {
        decoded = String(e);
      }
      return { element, played, decoded, duration: audio.duration };
    },
    [bytes, mime],
  );
  console.log(JSON.stringify(result));
} finally {
  await browser.close();
}
