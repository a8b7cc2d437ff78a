// Types of the control client for TypeScript tests.
export interface ControlUser {
  id: string;
  username: string;
  display_name: string;
  [field: string]: unknown;
}

export interface LoggedRequest {
  seq: number;
  method: string;
  path: string;
  query: Record<string, string>;
  headers: { authorization: string | null; "content-type": string | null; origin: string | null };
  body: any;
}

export interface LoggedSocketMessage {
  seq: number;
  user: string;
  direction: "in" | "out";
  message: any;
}

export interface Fault {
  method?: string;
  times?: number;
  status?: number;
  error?: string;
  body?: string;
  contentType?: string;
  hang?: boolean;
  cut?: boolean;
}

export interface ControlClient {
  baseUrl: string;
  reset(): Promise<unknown>;
  state(): Promise<{ users: ControlUser[]; friendships: unknown[]; messages: any[]; online: string[] }>;
  createUser(fields: string | Record<string, unknown>): Promise<{ user: ControlUser; token: string }>;
  token(user: string): Promise<string>;
  befriend(from: string, to: string, status?: "accepted" | "pending"): Promise<unknown>;
  createFile(fields: Record<string, unknown>): Promise<any>;
  createMessage(fields: Record<string, unknown>): Promise<any>;
  setIceServers(iceServers: unknown[]): Promise<unknown>;
  capHistory(limit: number): Promise<unknown>;
  push(user: string, message: unknown): Promise<number>;
  drop(user: string, code?: number): Promise<number>;
  sockets(user: string): Promise<number>;
  omitCallSenders(omit?: boolean): Promise<unknown>;
  mute(user: string, types?: string[]): Promise<number>;
  fail(path: string, fault: Fault): Promise<unknown>;
  clearFaults(): Promise<unknown>;
  requests(filter?: { path?: string; method?: string; since?: number }): Promise<LoggedRequest[]>;
  socketLog(filter?: { user?: string; direction?: "in" | "out"; type?: string; since?: number }): Promise<LoggedSocketMessage[]>;
  telegram(user: string, settings: Record<string, unknown>): Promise<any>;
  telegramMessage(user: string, chatId: string, fields: Record<string, unknown>): Promise<any>;
  telegramEdit(user: string, chatId: string, id: string, body: string): Promise<any>;
  waitFor<T>(probe: () => T | Promise<T>, options?: { timeout?: number; interval?: number }): Promise<T>;
  waitForSockets(user: string, count?: number): Promise<boolean>;
}

export function controlClient(baseUrl: string): ControlClient;
