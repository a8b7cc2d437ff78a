import { useEffect, useState } from "react";
import { fileUrl } from "../../foundation/services/files";
import { useBlobCacheClears } from "../../foundation/services/useBlobCacheClears";

interface FileUrlState {
  url: string | null;
  failed: boolean;
}

const NOTHING_YET: FileUrlState = { url: null, failed: false };

/**
 * The object URL of an attachment through the authorised file cache. A new id
 * starts afresh (never the previous file's picture); an answer that arrives
 * after the id changed or the view went away is dropped. A clear of the cache
 * revoked the URL, so the file is fetched again.
 */
export function useFileUrl(id: string | null | undefined): FileUrlState {
  const clears = useBlobCacheClears();
  const [state, setState] = useState<{ id: string | null; clears: number; value: FileUrlState }>({
    id: null,
    clears,
    value: NOTHING_YET,
  });
  useEffect(() => {
    if (!id) return;
    let live = true;
    fileUrl(id).then(
      (url) => live && setState({ id, clears, value: { url, failed: false } }),
      () => live && setState({ id, clears, value: { url: null, failed: true } }),
    );
    return () => {
      live = false;
    };
  }, [id, clears]);
  return id && state.id === id && state.clears === clears ? state.value : NOTHING_YET;
}
