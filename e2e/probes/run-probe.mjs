// Runs a probe script in a network namespace with only loopback and answers
// the JSON object its last line prints; a probe that hangs is killed.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { CHROMIUM } from "../chromium.mjs";

/** A probe needs Debian's Chromium and root, for its network namespace. */
export const probesRunnable = process.getuid?.() === 0 && existsSync(CHROMIUM);

export function runProbe(script, name, timeoutMs) {
  return new Promise((resolve, reject) => {
    const child = spawn("unshare", ["-n", "bash", "-c", `ip link set lo up && exec "${process.execPath}" "${script}"`], {
      stdio: ["ignore", "pipe", "pipe"],
      detached: true,
    });
    let out = "";
    let err = "";
    child.stdout.on("data", (c) => (out += c));
    child.stderr.on("data", (c) => (err += c));
    const guard = setTimeout(() => process.kill(-child.pid, "SIGKILL"), timeoutMs);
    child.on("exit", (code) => {
      clearTimeout(guard);
      const last = out.trim().split("\n").at(-1) ?? "";
      if (code === 0 && last.startsWith("{")) resolve(JSON.parse(last));
      else reject(new Error(`${name} failed (${code}): ${err || out}`));
    });
  });
}
