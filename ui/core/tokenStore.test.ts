import { describe, expect, it, vi } from "vitest";
import { createHostTokenStore, type TokenVault } from "./tokenStore";

function fakeVault(initial: string | null) {
  let stored = initial;
  const vault = {
    secureSessionGet: vi.fn(async () => stored),
    secureSessionSet: vi.fn(async (token: string) => {
      stored = token;
    }),
    secureSessionDelete: vi.fn(async () => {
      stored = null;
    }),
  };
  return vault as typeof vault & TokenVault;
}

describe("host token store", () => {
  it("reads the vault once and then answers what it last read or wrote", async () => {
    const vault = fakeVault("t".repeat(40));
    const store = createHostTokenStore(vault);
    expect(await store.get()).toBe("t".repeat(40));
    expect(await store.get()).toBe("t".repeat(40));
    expect(vault.secureSessionGet).toHaveBeenCalledTimes(1);
    await store.set("u".repeat(40));
    expect(await store.get()).toBe("u".repeat(40));
    await store.clear();
    expect(await store.get()).toBeNull();
    expect(vault.secureSessionGet).toHaveBeenCalledTimes(1);
  });

  it("asks the vault again after a write it could not confirm", async () => {
    const vault = fakeVault("t".repeat(40));
    vault.secureSessionSet.mockRejectedValueOnce(new Error("Platform secure storage failure: locked"));
    const store = createHostTokenStore(vault);
    await expect(store.set("u".repeat(40))).rejects.toThrow("locked");
    expect(await store.get()).toBe("t".repeat(40));
    expect(vault.secureSessionGet).toHaveBeenCalledTimes(1);
  });

  it("shares one vault read among callers that ask at once, and drops a read that a write overtook", async () => {
    const vault = fakeVault("t".repeat(40));
    let finishRead: (token: string | null) => void = () => undefined;
    vault.secureSessionGet.mockImplementationOnce(() => new Promise((resolve) => (finishRead = resolve)));
    const store = createHostTokenStore(vault);
    const first = store.get();
    const second = store.get();
    await store.set("u".repeat(40));
    finishRead("t".repeat(40));
    expect(await first).toBe("t".repeat(40));
    expect(await second).toBe("t".repeat(40));
    expect(await store.get()).toBe("u".repeat(40));
    expect(vault.secureSessionGet).toHaveBeenCalledTimes(1);
  });

  it("asks the vault again after a failed read, and deletes nothing when nothing is stored", async () => {
    const vault = fakeVault(null);
    vault.secureSessionGet.mockRejectedValueOnce(new Error("Platform secure storage failure: locked"));
    const store = createHostTokenStore(vault);
    await expect(store.get()).rejects.toThrow("locked");
    expect(await store.get()).toBeNull();
    await store.clear();
    expect(vault.secureSessionDelete).not.toHaveBeenCalled();
    await store.set("u".repeat(40));
    await store.clear();
    expect(vault.secureSessionDelete).toHaveBeenCalledTimes(1);
  });
});
