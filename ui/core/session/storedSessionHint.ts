// Whether the vault holds a session, noted in page storage beside it (a mark,
// never the token): a start whose page finds no mark draws the sign-in screen
// in its very first frame instead of a progress state, while the vault is
// still asked. The mark follows every read and write of the token, so a wrong
// one (page storage wiped, an older version's session) mends itself on the
// first start, which then only shows the sign-in screen a moment too soon.
import type { TokenStore } from "../tokenStore";

export const STORED_SESSION_KEY = "veskar.session.stored";

type HintStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** The token store, keeping the mark in step with what the vault answered or took. */
export function withStoredSessionHint(store: TokenStore, storage: HintStorage | null): TokenStore {
  // Every request reads the token: page storage is written only when the answer changes.
  let noted: boolean | null = null;
  const note = (stored: boolean): void => {
    if (noted === stored) return;
    try {
      if (stored) storage?.setItem(STORED_SESSION_KEY, "1");
      else storage?.removeItem(STORED_SESSION_KEY);
      noted = stored;
    } catch {
      // Page storage refused: the next start checks the vault before drawing, as without a mark.
    }
  };
  return {
    get: async () => {
      const token = await store.get();
      note(Boolean(token));
      return token;
    },
    set: async (token) => {
      await store.set(token);
      note(true);
    },
    clear: async () => {
      await store.clear();
      note(false);
    },
  };
}

/** False only when page storage says for sure that no session was left; unreadable storage counts as one. */
export function mayHaveStoredSession(storage: HintStorage | null): boolean {
  if (!storage) return true;
  try {
    return storage.getItem(STORED_SESSION_KEY) !== null;
  } catch {
    return true;
  }
}
