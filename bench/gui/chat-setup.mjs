// The chats the GUI benchmark opens: a reader with two friends, 60 messages
// each, on the test server at SERVER. Prints one line of JSON: the reader's
// token and, per friend, its id and the id of the chat's last message.
//   node bench/gui/chat-setup.mjs SERVER
import { controlClient } from "../../test-server/control-client.mjs";

const control = controlClient(process.argv[2]);
const me = await control.createUser({ username: "bench_reader", display_name: "Читатель" });
const peers = [];
for (const name of ["bench_vera", "bench_gleb"]) {
  const { user } = await control.createUser({ username: name, display_name: name });
  await control.befriend(me.user.id, user.id);
  let last;
  for (let i = 0; i < 60; i++) {
    const from = i % 3 ? user.id : me.user.id;
    last = await control.createMessage({ from, to: from === me.user.id ? user.id : me.user.id, body: `${name} ${i}`, read: true });
  }
  peers.push({ id: user.id, lastId: last.id });
}
console.log(JSON.stringify({ token: me.token, peers }));
