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
});
