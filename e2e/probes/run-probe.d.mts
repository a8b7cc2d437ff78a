// Types of the probe runner for TypeScript tests.
/** A probe needs Debian's Chromium and root, for its network namespace. */
export const probesRunnable: boolean;
export function runProbe<T = unknown>(script: string, name: string, timeoutMs: number): Promise<T>;
