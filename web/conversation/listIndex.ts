// Where a message may stand in a list, found by its keys instead of a scan: a
// burst of thousands of arrivals appends each in constant time, not in the
// list's length. A list grown by appends shares the index of the list it grew
// from; the positions an index gives are checked against the list at hand, so
// lists of one lineage that differ (an update run twice) never mislead it.

/** Positions by key, for every list of one lineage: a position may belong to another list of it. */
type Positions = Map<string, number[]>;

const lineages = new WeakMap<readonly unknown[], Positions>();

function record<M>(positions: Positions, message: M, at: number, keys: (m: M) => readonly string[]): void {
  for (const key of keys(message)) {
    const list = positions.get(key);
    if (!list) positions.set(key, [at]);
    else if (!list.includes(at)) list.push(at);
  }
}

function positionsOf<M>(list: readonly M[], keys: (m: M) => readonly string[]): Positions {
  let positions = lineages.get(list);
  if (!positions) {
    positions = new Map();
    list.forEach((message, at) => record(positions!, message, at, keys));
    lineages.set(list, positions);
  }
  return positions;
}

/**
 * The first position of `list` whose entry `same` takes for `message`, or -1.
 * `keys` must give two entries that `same` takes for one message a key in common.
 */
export function findListed<M>(
  list: readonly M[],
  message: M,
  same: (a: M, b: M) => boolean,
  keys: (m: M) => readonly string[],
): number {
  const positions = positionsOf(list, keys);
  let first = -1;
  for (const key of keys(message)) {
    for (const at of positions.get(key) ?? []) {
      if (at < list.length && (first < 0 || at < first) && same(list[at], message)) first = at;
    }
  }
  return first;
}

/** A copy of `list` in its lineage, for `pushListed` to grow while no one else holds it. */
export function copyListed<M>(list: readonly M[], keys: (m: M) => readonly string[]): M[] {
  const positions = positionsOf(list, keys);
  const copy = [...list];
  lineages.set(copy, positions);
  return copy;
}

/** Appends `message` to a list of `copyListed` in place. */
export function pushListed<M>(list: M[], message: M, keys: (m: M) => readonly string[]): void {
  record(positionsOf(list, keys), message, list.length, keys);
  list.push(message);
}
