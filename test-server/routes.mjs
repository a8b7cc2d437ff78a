// Every REST operation the web client calls, answered from the in-memory store.
import { turnServers } from "./turn.mjs";
import { MIN_PASSWORD, HttpError } from "./store.mjs";
import { addTelegramMessage, telegramStatus, TINY_PNG } from "./telegram.mjs";
import { readUpload, UploadAborted } from "./upload.mjs";

export const NO_CONTENT = Symbol("no content");
const OK = { ok: true };
const HEX_COLOR = /^#[0-9a-f]{6}$/i;

function limitOf(ctx) {
  const raw = ctx.query.get("limit");
  const limit = raw === null ? 60 : Number(raw);
  if (!Number.isInteger(limit) || limit < 0) throw new HttpError(400, "Неверный limit");
  return Math.min(limit, ctx.store.historyCap);
}

function otherUser(ctx, id) {
  const user = typeof id === "string" ? ctx.store.users.get(id) : undefined;
  if (!user) throw new HttpError(404, "Пользователь не найден");
  return user;
}

function ownImage(ctx, id) {
  const file = typeof id === "string" ? ctx.store.files.get(id) : undefined;
  if (!file || file.owner !== ctx.user.id) throw new HttpError(404, "Файл не найден");
  if (!file.record.mime.startsWith("image/")) throw new HttpError(400, "Нужна картинка");
  return id;
}

function profileUpdated(ctx) {
  const user = ctx.store.publicUser(ctx.user);
  ctx.hub.pushToFriends(ctx.user.id, { type: "user_updated", user });
  return user;
}

function linkedTelegram(ctx) {
  const account = ctx.store.telegramOf(ctx.user.id);
  if (!account.linked) throw new HttpError(409, "Telegram не подключён");
  return account;
}

function chatIdOf(value, account) {
  if (typeof value !== "number" || !Number.isInteger(value)) throw new HttpError(400, "chat_id должен быть числом");
  const dialog = account.dialogs.find((d) => d.id === String(value));
  if (!dialog) throw new HttpError(404, "Чат не найден");
  return dialog;
}

async function register(ctx) {
  const { username, display_name, password } = await ctx.json();
  const user = ctx.store.createUser({ username, display_name, password });
  return { user: ctx.store.publicUser(user), token: ctx.store.issueToken(user) };
}

async function login(ctx) {
  const { username, password } = await ctx.json();
  const user = ctx.store.login(username, password);
  return { user: ctx.store.publicUser(user), token: ctx.store.issueToken(user) };
}

async function updateProfile(ctx) {
  const patch = await ctx.json();
  const user = ctx.user;
  if ("display_name" in patch || "bio" in patch || "avatar_color" in patch) {
    const { display_name, bio, avatar_color } = patch;
    if (typeof display_name !== "string" || display_name.trim() === "") throw new HttpError(400, "Имя не может быть пустым");
    if (typeof bio !== "string") throw new HttpError(400, "Неверное описание");
    if (typeof avatar_color !== "string" || !HEX_COLOR.test(avatar_color)) throw new HttpError(400, "Неверный цвет");
    Object.assign(user, { display_name, bio, avatar_color });
  } else if ("banner_id" in patch) {
    user.banner_id = ownImage(ctx, patch.banner_id);
  } else if (patch.remove_banner === true) {
    user.banner_id = null;
  } else if ("avatar_id" in patch) {
    user.avatar_id = ownImage(ctx, patch.avatar_id);
  } else if (patch.remove_avatar === true) {
    user.avatar_id = null;
  } else {
    throw new HttpError(400, "Нечего изменять");
  }
  return profileUpdated(ctx);
}

async function changePassword(ctx) {
  const { current_password, new_password } = await ctx.json();
  if (current_password !== ctx.user.password) throw new HttpError(400, "Неверный текущий пароль");
  if (typeof new_password !== "string" || new_password.length < MIN_PASSWORD) {
    throw new HttpError(400, `Пароль должен быть не короче ${MIN_PASSWORD} символов`);
  }
  ctx.user.password = new_password;
  return OK;
}

function searchUsers(ctx) {
  const q = (ctx.query.get("q") ?? "").trim().toLowerCase();
  if (!q) return [];
  const found = [];
  for (const user of ctx.store.users.values()) {
    if (user.id === ctx.user.id) continue;
    if (user.username.toLowerCase().includes(q) || user.display_name.toLowerCase().includes(q)) {
      found.push({ ...ctx.store.publicUser(user), online: ctx.hub.isOnline(user.id) });
    }
    if (found.length === 20) break;
  }
  return found;
}

async function requestFriend(ctx) {
  const { username } = await ctx.json();
  const other = typeof username === "string" ? ctx.store.findByUsername(username) : null;
  if (!other) throw new HttpError(404, "Пользователь не найден");
  const me = ctx.user;
  if (other.id === me.id) throw new HttpError(400, "Нельзя добавить себя");
  const rel = ctx.store.relation(me.id, other.id);
  if (rel?.status === "accepted") throw new HttpError(409, "Уже в друзьях");
  if (rel?.requester === me.id) throw new HttpError(409, "Заявка уже отправлена");
  if (rel) {
    // they asked first: asking back accepts
    rel.status = "accepted";
    ctx.hub.push(other.id, { type: "friend_accepted", user: ctx.store.publicUser(me) });
    return OK;
  }
  ctx.store.setRelation(me.id, other.id, "pending");
  ctx.hub.push(other.id, { type: "friend_request", user: ctx.store.publicUser(me) });
  return OK;
}

async function acceptFriend(ctx) {
  const { user_id } = await ctx.json();
  const rel = typeof user_id === "string" ? ctx.store.relation(ctx.user.id, user_id) : null;
  if (!rel || rel.status !== "pending" || rel.addressee !== ctx.user.id) throw new HttpError(404, "Заявка не найдена");
  rel.status = "accepted";
  ctx.hub.push(user_id, { type: "friend_accepted", user: ctx.store.publicUser(ctx.user) });
  return OK;
}

async function declineFriend(ctx) {
  const { user_id } = await ctx.json();
  if (typeof user_id !== "string" || !ctx.store.removeRelation(ctx.user.id, user_id)) {
    throw new HttpError(404, "Заявка не найдена");
  }
  ctx.hub.push(user_id, { type: "friend_removed", user_id: ctx.user.id });
  return OK;
}

function history(ctx) {
  const peer = otherUser(ctx, ctx.params[0]);
  return ctx.store.conversation(ctx.user.id, peer.id, limitOf(ctx));
}

function markRead(ctx) {
  const peer = otherUser(ctx, ctx.params[0]);
  if (ctx.store.markRead(ctx.user.id, peer.id) > 0) ctx.hub.push(peer.id, { type: "read", from: ctx.user.id });
  return OK;
}

function deleteMessage(ctx) {
  const message = ctx.store.messages.find((m) => m.id === ctx.params[0]);
  if (!message) throw new HttpError(404, "Сообщение не найдено");
  if (message.sender_id !== ctx.user.id) throw new HttpError(403, "Можно удалить только своё сообщение");
  if (!message.deleted) {
    Object.assign(message, { deleted: true, body: "", attachment: null });
    const event = { type: "message_deleted", id: message.id };
    ctx.hub.push(message.sender_id, event);
    ctx.hub.push(message.recipient_id, event);
  }
  return NO_CONTENT;
}

async function upload(ctx) {
  const form = await readUpload(ctx.req).catch((error) => {
    if (error instanceof UploadAborted) ctx.logBody(error);
    throw error;
  });
  ctx.logBody(form);
  return ctx.store.addFile({ owner: ctx.user.id, ...form });
}

function fileAnswer(file) {
  return { raw: file.data, contentType: file.record.mime };
}

function downloadFile(ctx) {
  const id = ctx.params[0];
  if (!ctx.store.files.has(id)) throw new HttpError(404, "Файл не найден");
  if (!ctx.store.maySeeFile(ctx.user.id, id)) throw new HttpError(403, "Нет доступа к файлу");
  return fileAnswer(ctx.store.files.get(id));
}

function downloadAvatar(ctx) {
  const id = ctx.params[0];
  if (!ctx.store.files.has(id) || !ctx.store.isAvatar(id)) throw new HttpError(404, "Файл не найден");
  return fileAnswer(ctx.store.files.get(id));
}

// Telegram

async function tgRequestCode(ctx) {
  const account = ctx.store.telegramOf(ctx.user.id);
  const { phone } = await ctx.json();
  if (!account.configured) throw new HttpError(503, "Telegram не настроен на сервере");
  if (typeof phone !== "string" || !/^\+?\d{5,15}$/.test(phone.replace(/[\s()-]/g, ""))) {
    throw new HttpError(400, "Неверный номер телефона");
  }
  Object.assign(account, { phone, awaiting: "code" });
  return OK;
}

function linkAccount(account) {
  Object.assign(account, {
    linked: true,
    awaiting: "",
    account: { first_name: "Тест", username: "merovin_test", phone: account.phone },
  });
}

async function tgVerify(ctx) {
  const account = ctx.store.telegramOf(ctx.user.id);
  const { code } = await ctx.json();
  if (account.awaiting !== "code") throw new HttpError(409, "Сначала запросите код");
  if (String(code) !== account.code) throw new HttpError(400, "Неверный код");
  if (account.password) {
    account.awaiting = "password";
    return { status: "password_required", hint: account.hint };
  }
  linkAccount(account);
  return { status: "ok", hint: "" };
}

async function tgPassword(ctx) {
  const account = ctx.store.telegramOf(ctx.user.id);
  const { password } = await ctx.json();
  if (account.awaiting !== "password") throw new HttpError(409, "Пароль сейчас не нужен");
  if (password !== account.password) throw new HttpError(400, "Неверный пароль");
  linkAccount(account);
  return OK;
}

function tgLogout(ctx) {
  const account = ctx.store.telegramOf(ctx.user.id);
  Object.assign(account, { linked: false, awaiting: "", account: null });
  return OK;
}

function tgHistory(ctx) {
  const account = linkedTelegram(ctx);
  const id = ctx.params[0];
  if (!account.dialogs.some((d) => d.id === id)) throw new HttpError(404, "Чат не найден");
  const limit = limitOf(ctx);
  return { messages: limit > 0 ? (account.messages[id] ?? []).slice(-limit) : [] };
}

async function tgSend(ctx) {
  const account = linkedTelegram(ctx);
  const { chat_id, body, attachment_id, kind } = await ctx.json();
  const dialog = chatIdOf(chat_id, account);
  if (typeof body !== "string") throw new HttpError(400, "Неверный текст");
  let attachment = null;
  if (attachment_id !== undefined) {
    const file = ctx.store.files.get(attachment_id);
    if (!file || file.owner !== ctx.user.id) throw new HttpError(404, "Файл не найден");
    attachment = file.record;
  } else if (body.trim() === "") {
    throw new HttpError(400, "Пустое сообщение");
  }
  const message = addTelegramMessage(account, dialog.id, {
    sender_name: account.account.first_name,
    body,
    kind: typeof kind === "string" ? kind : "text",
    outgoing: true,
    attachment,
  });
  if (account.echo) ctx.hub.push(ctx.user.id, { type: "tg_message", message });
  return { message };
}

async function tgRead(ctx) {
  const account = linkedTelegram(ctx);
  const { chat_id } = await ctx.json();
  chatIdOf(chat_id, account).unread = 0;
  return OK;
}

function tgMedia(ctx) {
  linkedTelegram(ctx);
  return { raw: TINY_PNG, contentType: "image/png" };
}

/** [method, path pattern, handler, signed-in]; numbered groups become ctx.params. */
export const ROUTES = [
  ["POST", /^\/api\/auth\/register$/, register, false],
  ["POST", /^\/api\/auth\/login$/, login, false],
  ["GET", /^\/api\/me$/, (ctx) => ctx.store.publicUser(ctx.user), true],
  ["PATCH", /^\/api\/me$/, updateProfile, true],
  ["PATCH", /^\/api\/me\/password$/, changePassword, true],
  ["GET", /^\/api\/users\/search$/, searchUsers, true],
  ["GET", /^\/api\/friends$/, (ctx) => ctx.store.friendRecords(ctx.user.id, (id) => ctx.hub.isOnline(id)), true],
  ["POST", /^\/api\/friends\/request$/, requestFriend, true],
  ["POST", /^\/api\/friends\/accept$/, acceptFriend, true],
  ["POST", /^\/api\/friends\/decline$/, declineFriend, true],
  ["DELETE", /^\/api\/messages\/id\/([^/]+)$/, deleteMessage, true],
  ["POST", /^\/api\/messages\/([^/]+)\/read$/, markRead, true],
  ["GET", /^\/api\/messages\/([^/]+)$/, history, true],
  // A list set through the control interface wins over the configured relay.
  ["GET", /^\/api\/ice$/, (ctx) => ({ ice_servers: ctx.store.iceServers ?? turnServers(ctx.turn, ctx.user.id) }), true],
  ["POST", /^\/api\/upload$/, upload, true],
  ["GET", /^\/api\/files\/([^/]+)$/, downloadFile, true],
  ["GET", /^\/api\/avatars\/([^/]+)$/, downloadAvatar, true],
  ["GET", /^\/api\/telegram\/status$/, (ctx) => telegramStatus(ctx.store.telegramOf(ctx.user.id)), true],
  ["POST", /^\/api\/telegram\/login\/code$/, tgRequestCode, true],
  ["POST", /^\/api\/telegram\/login\/verify$/, tgVerify, true],
  ["POST", /^\/api\/telegram\/login\/password$/, tgPassword, true],
  ["POST", /^\/api\/telegram\/logout$/, tgLogout, true],
  ["GET", /^\/api\/telegram\/dialogs$/, (ctx) => ({ dialogs: linkedTelegram(ctx).dialogs }), true],
  ["GET", /^\/api\/telegram\/messages\/([^/]+)$/, tgHistory, true],
  ["POST", /^\/api\/telegram\/send$/, tgSend, true],
  ["POST", /^\/api\/telegram\/read$/, tgRead, true],
  ["GET", /^\/api\/telegram\/media\/([^/]+)\/([^/]+)$/, tgMedia, true],
  ["GET", /^\/api\/telegram\/avatar\/(.+)$/, tgMedia, true],
];
