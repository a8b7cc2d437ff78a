// The fake Telegram account every test user has on this server. Tests steer it
// through the control interface (code, cloud password, dialogs, incoming messages).

// A 1x1 transparent PNG, served for every Telegram avatar and picture.
export const TINY_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=",
  "base64",
);

function minutesAgo(n) {
  return new Date(Date.now() - n * 60_000).toISOString();
}

function tgMessage(chatId, id, fields) {
  return {
    id: String(id),
    chat_id: chatId,
    sender_id: "me",
    sender_name: "",
    sender_avatar_id: null,
    recipient_id: null,
    body: "",
    kind: "text",
    created_at: minutesAgo(10),
    read_at: null,
    deleted: false,
    outgoing: false,
    attachment: null,
    ...fields,
  };
}

export function newTelegramAccount() {
  return {
    configured: true,
    linked: false,
    awaiting: "",
    account: null,
    phone: null,
    code: "12345",
    password: null, // a text here makes the code step ask for the cloud password
    hint: "",
    echo: false, // true: every send is also pushed back as tg_message
    seq: 100,
    dialogs: [
      {
        id: "1001",
        title: "Алиса",
        kind: "user",
        username: "alice",
        avatar_id: "tg:1001",
        unread: 1,
        last_text: "Привет!",
        last_date: minutesAgo(5),
        last_outgoing: false,
      },
      {
        id: "-1002",
        title: "Новости",
        kind: "channel",
        username: null,
        avatar_id: null,
        unread: 0,
        last_text: "",
        last_date: minutesAgo(60),
        last_outgoing: false,
      },
    ],
    messages: {
      1001: [
        tgMessage("1001", 1, {
          sender_id: "1001",
          sender_name: "Алиса",
          sender_avatar_id: "tg:1001",
          kind: "image",
          created_at: minutesAgo(6),
          attachment: { id: "tg:1001:1", filename: "photo.png", mime: "image/png", size: TINY_PNG.length, duration_ms: null, width: 1, height: 1, emoji: null },
        }),
        tgMessage("1001", 2, {
          sender_id: "1001",
          sender_name: "Алиса",
          sender_avatar_id: "tg:1001",
          body: "Привет!",
          created_at: minutesAgo(5),
        }),
      ],
      "-1002": [],
    },
  };
}

export function telegramStatus(account) {
  return {
    configured: account.configured,
    linked: account.linked,
    awaiting: account.awaiting,
    account: account.linked ? account.account : null,
  };
}

/** Adds a message to a chat and brings its dialog up to date; answers the stored message. */
export function addTelegramMessage(account, chatId, fields) {
  account.seq += 1;
  const message = tgMessage(String(chatId), account.seq, { created_at: new Date().toISOString(), ...fields });
  (account.messages[message.chat_id] ??= []).push(message);
  const dialog = account.dialogs.find((d) => d.id === message.chat_id);
  if (dialog) {
    if (!message.outgoing) dialog.unread += 1;
    dialog.last_text = message.body || message.attachment?.filename || "";
    dialog.last_date = message.created_at;
    dialog.last_outgoing = message.outgoing;
  }
  return message;
}
