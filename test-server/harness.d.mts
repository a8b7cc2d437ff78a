// Types of the test harness for TypeScript tests.
export interface SpawnedServer {
  url: string;
  output(): string;
  stop(): Promise<void>;
}

export function spawnServer(): Promise<SpawnedServer>;
