// The chats the opening benchmarks open (in Chromium and in the real window): a
// reader with two friends, 60 messages in each chat, on the test server that
// `control` (test-server/control-client.mjs) drives.

/** Answers the reader ({ user, token }) and, per friend, its id and the id of the chat's last message. */
export async function twoChats(control) {
  const me = await control.createUser({ username: "bench_reader", display_name: "Читатель" });
  const peers = [];
  for (const name of ["bench_vera", "bench_gleb"]) {
    const { user } = await control.createUser({ username: name, display_name: name });
    await control.befriend(me.user.id, user.id);
    let last;
    for (let i = 0; i < 60; i++) {
      const from = i % 3 ? user.id : me.user.id;
      const to = from === me.user.id ? user.id : me.user.id;
      last = await control.createMessage({ from, to, body: `${name} ${i}`, read: true });
    }
    peers.push({ id: user.id, lastId: last.id });
  }
  return { me, peers };
}
