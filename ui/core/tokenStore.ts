// Where the session token lives between requests. On the desktop it is the
// host's credential vault; the token never touches page storage.
import { hostCommands } from "./host";

export interface TokenStore {
  get(): Promise<string | null | undefined>;
  set(token: string): Promise<void>;
  clear(): Promise<void>;
}

export function createHostTokenStore(): TokenStore {
  return {
    get: () => hostCommands.secureSessionGet(),
    set: async (token) => {
      await hostCommands.secureSessionSet(token);
    },
    clear: async () => {
      await hostCommands.secureSessionDelete();
    },
  };
}
