import { useEffect, useState } from "react";
import { fileUrl } from "../foundation/files";

export interface FileUrlState {
  url: string | null;
  failed: boolean;
}

const NOTHING_YET: FileUrlState = { url: null, failed: false };

/**
 * The object URL of an attachment through the authorised file cache. A new id
 * starts afresh (never the previous file's picture); an answer that arrives
 * after the id changed or the view went away is dropped.
 */
export function useFileUrl(id: string | null | undefined): FileUrlState {
  const [state, setState] = useState<{ id: string | null; value: FileUrlState }>({ id: null, value: NOTHING_YET });
  useEffect(() => {
    if (!id) return;
    let live = true;
    fileUrl(id).then(
      (url) => live && setState({ id, value: { url, failed: false } }),
      () => live && setState({ id, value: { url: null, failed: true } }),
    );
    return () => {
      live = false;
    };
  }, [id]);
  return id && state.id === id ? state.value : NOTHING_YET;
}
