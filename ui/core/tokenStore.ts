// Where the session token lives between requests. On the desktop it is the
// host's credential vault; the token never touches page storage.
import { hostCommands } from "./host";

export interface TokenStore {
  get(): Promise<string | null | undefined>;
  set(token: string): Promise<void>;
  clear(): Promise<void>;
}

export function createHostTokenStore(commands: TokenVault = hostCommands): TokenStore {
  // Every request needs the token, and a vault read is a round trip to the
  // system's secret service (tens of milliseconds on a busy machine): the page
  // keeps the value it last read or wrote, and only asks the vault when it has
  // none. Callers that ask at once (the start-up read and the session check)
  // share one read; a read that a write overtook is not kept.
  let known: { token: string | null } | null = null;
  let reading: Promise<string | null> | null = null;
  let writes = 0;
  const read = (): Promise<string | null> => {
    const generation = writes;
    const pending: Promise<string | null> = commands.secureSessionGet().then(
      (token) => {
        const value = token ?? null;
        if (generation === writes) known = { token: value };
        if (reading === pending) reading = null;
        return value;
      },
      (error: unknown) => {
        if (reading === pending) reading = null;
        throw error;
      },
    );
    return pending;
  };
  return {
    get: async () => {
      if (known) return known.token;
      reading ??= read();
      return reading;
    },
    set: async (token) => {
      writes += 1;
      known = null;
      reading = null;
      await commands.secureSessionSet(token);
      known = { token };
    },
    clear: async () => {
      // Nothing stored: a signed-out start's refused session check writes nothing to the vault.
      if (known && known.token === null && reading === null) return;
      writes += 1;
      known = null;
      reading = null;
      await commands.secureSessionDelete();
      known = { token: null };
    },
  };
}

/** The host's vault commands the store uses; tests give a fake. */
export type TokenVault = Pick<typeof hostCommands, "secureSessionGet" | "secureSessionSet" | "secureSessionDelete">;
