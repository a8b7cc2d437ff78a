// Types of the probe runner for TypeScript tests.
export function runProbe<T = unknown>(script: string, name: string, timeoutMs: number): Promise<T>;
