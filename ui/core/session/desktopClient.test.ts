import type { ApiClient } from "../api";
import { isApiClientError } from "../api";
import { createMemoryTokenStore, withoutTokenlessSessionCheck } from "./desktopClient";

describe("the desktop session check", () => {
  const reply = { user: { id: "u-1" }, memberships: [] };
  const setup = async (token: string | null) => {
    const me = vi.fn(async () => reply);
    const tokenStore = createMemoryTokenStore();
    if (token) await tokenStore.set(token);
    const client = withoutTokenlessSessionCheck({ me, login: vi.fn() } as unknown as ApiClient, tokenStore);
    return { client, me, tokenStore };
  };

  it("answers 401 without asking the service when no token is stored", async () => {
    const { client, me } = await setup(null);
    const failure: unknown = await client.me().catch((error: unknown) => error);
    expect(isApiClientError(failure) && failure.status).toBe(401);
    expect(me).not.toHaveBeenCalled();
  });

  it("asks the service with a stored token, and again once a later sign-in stored one", async () => {
    const { client, me, tokenStore } = await setup("tok-1");
    await expect(client.me()).resolves.toBe(reply);
    await tokenStore.clear();
    await expect(client.me()).rejects.toMatchObject({ status: 401 });
    await tokenStore.set("tok-2");
    await expect(client.me()).resolves.toBe(reply);
    expect(me).toHaveBeenCalledTimes(2);
  });
});
