// The other side of the real program's calls and chats, against a test server:
//   node call-peer.mjs setup SERVER   friends Anna (the program) and Boris; prints
//                                     "<annaToken> <annaId> <borisId>"
//   node call-peer.mjs offer SERVER   Boris calls Anna and waits 20 s for her answer;
//                                     prints "rejected", "answered" or "no answer"
//   node call-peer.mjs message SERVER TEXT
//                                     Boris sends Anna TEXT over his socket; prints "sent"
//                                     once the server has taken it
import WebSocket from "ws";
import { controlClient } from "../../../test-server/control-client.mjs";

const [command, server] = process.argv.slice(2);
const control = controlClient(server);

// Boris's open socket, and Anna's record.
async function borisOnline() {
  const token = await control.token("boris");
  const anna = (await control.state()).users.find((u) => u.username === "anna");
  const ws = new WebSocket(server.replace(/^http/, "ws") + "/ws?token=" + encodeURIComponent(token));
  await new Promise((resolve, reject) => ws.once("open", resolve).once("error", reject));
  return { ws, anna };
}

if (command === "setup") {
  const anna = await control.createUser({ username: "anna", display_name: "Анна" });
  const boris = await control.createUser({ username: "boris", display_name: "Борис" });
  await control.befriend(anna.user.id, boris.user.id);
  console.log(`${anna.token} ${anna.user.id} ${boris.user.id}`);
} else if (command === "offer") {
  const { ws, anna } = await borisOnline();
  const outcome = new Promise((resolve) => {
    ws.on("message", (data) => {
      const { type } = JSON.parse(data.toString());
      if (type === "call_reject") resolve("rejected");
      if (type === "call_answer") resolve("answered");
    });
    setTimeout(() => resolve("no answer"), 20_000);
  });
  const sdp = { type: "offer", sdp: "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n" };
  ws.send(JSON.stringify({ type: "call_offer", to: anna.id, sdp, video: true }));
  console.log(await outcome);
  ws.close();
} else if (command === "message") {
  const { ws, anna } = await borisOnline();
  const taken = new Promise((resolve) => {
    ws.on("message", (data) => JSON.parse(data.toString()).type === "message_ack" && resolve());
  });
  ws.send(JSON.stringify({ type: "message", to: anna.id, body: process.argv[4], kind: "text", client_id: "peer-1" }));
  await taken;
  console.log("sent");
  ws.close();
} else {
  console.error("call-peer.mjs setup|offer|message SERVER [TEXT]");
  process.exit(2);
}
