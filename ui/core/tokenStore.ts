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
  // keeps the value it last read or wrote, and only asks the vault when it has none.
  let known: { token: string | null } | null = null;
  return {
    get: async () => {
      if (known) return known.token;
      const token = (await commands.secureSessionGet()) ?? null;
      known = { token };
      return token;
    },
    set: async (token) => {
      known = null;
      await commands.secureSessionSet(token);
      known = { token };
    },
    clear: async () => {
      known = null;
      await commands.secureSessionDelete();
      known = { token: null };
    },
  };
}

/** The host's vault commands the store uses; tests give a fake. */
export type TokenVault = Pick<typeof hostCommands, "secureSessionGet" | "secureSessionSet" | "secureSessionDelete">;
