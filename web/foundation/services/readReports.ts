/**
 * Read reports, one at a time for each chat: the server marks the whole chat
 * read, so the arrivals seen while a report is queued or on its way are covered
 * by one more report sent after it (a burst of arrivals is not a burst of requests).
 * `afterTask`: the report goes once the current task is done, so an arrived row is drawn first.
 */
export function readReports(send: (chatId: string) => Promise<unknown>) {
  const again = new Map<string, boolean>(); // chats with a report queued or on its way
  const run = (peerId: string) => {
    void send(peerId)
      .catch(() => {})
      .finally(() => {
        if (again.get(peerId)) {
          again.set(peerId, false);
          run(peerId);
        } else again.delete(peerId);
      });
  };
  return (peerId: string, afterTask = false) => {
    if (again.has(peerId)) {
      again.set(peerId, true);
      return;
    }
    again.set(peerId, false);
    if (afterTask) setTimeout(() => run(peerId), 0);
    else run(peerId);
  };
}
