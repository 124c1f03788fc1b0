import type { TokenStore } from "../tokenStore";
import { STORED_SESSION_KEY, mayHaveStoredSession, withStoredSessionHint } from "./storedSessionHint";

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
    has: () => items.has(STORED_SESSION_KEY),
  };
}

function vault(token: string | null): TokenStore & { token: string | null } {
  const store = {
    token,
    get: async () => store.token,
    set: async (value: string) => {
      store.token = value;
    },
    clear: async () => {
      store.token = null;
    },
  };
  return store;
}

describe("the stored-session mark", () => {
  const token = "t".repeat(40);
  it.each([
    ["a read that finds a token marks it", token, false, (s: TokenStore) => s.get(), true],
    ["a read that finds none removes a stale mark", null, true, (s: TokenStore) => s.get(), false],
    ["a stored token marks it", null, false, (s: TokenStore) => s.set(token), true],
    ["a cleared token removes it", token, true, (s: TokenStore) => s.clear(), false],
  ] as const)("%s", async (_, stored, marked, step, expected) => {
    const storage = memoryStorage(marked ? { [STORED_SESSION_KEY]: "1" } : {});
    await step(withStoredSessionHint(vault(stored), storage));
    expect(storage.has()).toBe(expected);
    expect(mayHaveStoredSession(storage)).toBe(expected);
  });

  it("writes page storage only when the answer changes, not on every request's read", async () => {
    const storage = memoryStorage();
    const writes: string[] = [];
    const counting = { ...storage, setItem: (key: string, value: string) => (writes.push(key), storage.setItem(key, value)) };
    const store = withStoredSessionHint(vault(token), counting);
    for (let i = 0; i < 5; i++) await store.get();
    expect(writes).toHaveLength(1);
    expect(storage.has()).toBe(true);
  });

  it("keeps the mark when the vault refuses the write, and never throws for page storage", async () => {
    const storage = memoryStorage();
    const refusing = { ...vault(null), set: () => Promise.reject(new Error("vault locked")) };
    await expect(withStoredSessionHint(refusing, storage).set("t")).rejects.toThrow("vault locked");
    expect(storage.has()).toBe(false);
    const full = {
      ...memoryStorage(),
      setItem: () => {
        throw new Error("QuotaExceededError");
      },
    };
    await expect(withStoredSessionHint(vault("t"), full).get()).resolves.toBe("t");
  });

  it.each([
    ["no page storage", null, true],
    ["storage without the mark", memoryStorage(), false],
    ["storage with the mark", memoryStorage({ [STORED_SESSION_KEY]: "1" }), true],
    [
      "storage that refuses reads",
      {
        ...memoryStorage(),
        getItem: () => {
          throw new Error("SecurityError");
        },
      },
      true,
    ],
  ] as const)("a start with %s may find a session: %s", (_, storage, expected) => {
    expect(mayHaveStoredSession(storage)).toBe(expected);
  });
});
