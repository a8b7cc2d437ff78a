import { useEffect, useRef, useState } from "react";
import { api } from "../foundation/services/api";
import type { SearchUserRecord } from "../foundation/types";

/** The pause in typing after which the server is asked. */
const SEARCH_DELAY_MS = 250;

/**
 * People search for a trimmed query of two characters or more, asked after a
 * pause in typing. Only the answer to the latest query is taken: one that
 * arrives after the query changed again is dropped.
 */
export function usePeopleSearch(query: string) {
  const [results, setResults] = useState<SearchUserRecord[]>([]);
  const [searching, setSearching] = useState(false);
  const latest = useRef(0);

  useEffect(() => {
    const ask = ++latest.current;
    if (query.length < 2) {
      setResults([]);
      setSearching(false);
      return;
    }
    setSearching(true);
    const timer = setTimeout(() => {
      const settle = (found: SearchUserRecord[]) => {
        if (latest.current !== ask) return;
        setResults(found);
        setSearching(false);
      };
      api.searchUsers(query).then(
        (found) => settle(Array.isArray(found) ? found : []),
        () => settle([]),
      );
    }, SEARCH_DELAY_MS);
    return () => {
      clearTimeout(timer);
      setSearching(false);
    };
  }, [query]);

  return { results, searching };
}
