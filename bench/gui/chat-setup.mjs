// The chats the GUI benchmark opens (bench/web/two-chats.mjs) on the test
// server at SERVER. Prints one line of JSON: the reader's token and, per
// friend, its id and the id of the chat's last message.
//   node bench/gui/chat-setup.mjs SERVER
import { controlClient } from "../../test-server/control-client.mjs";
import { twoChats } from "../web/two-chats.mjs";

const { me, peers } = await twoChats(controlClient(process.argv[2]));
console.log(JSON.stringify({ token: me.token, peers }));
