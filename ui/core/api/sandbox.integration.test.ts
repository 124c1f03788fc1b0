// Runs a few operations against the local sandbox service when ./test has
// started one and told us where (VESKAR_SANDBOX_URL).
import { describe, expect, it } from "vitest";
import { memoryTokenStore } from "../../test/apiFakes";
import { createApiClient } from "./client";
import { ApiClientError } from "./errors";
import type { RequestFunction } from "./transport";

const sandboxUrl = process.env.VESKAR_SANDBOX_URL ?? "";
const email = process.env.VESKAR_SANDBOX_EMAIL ?? "dueno@demo.veskar.mx";
const password = process.env.VESKAR_SANDBOX_PASSWORD ?? "Esperanza2026";

describe.skipIf(sandboxUrl === "")("against the sandbox service (skipped: VESKAR_SANDBOX_URL is not set)", () => {
  function desktopClient() {
    const tokens = memoryTokenStore();
    return { tokens, client: createApiClient({ baseUrl: sandboxUrl, mode: "desktop", tokenStore: tokens }) };
  }

  it("answers the health probe", async () => {
    await expect(desktopClient().client.health()).resolves.toEqual({ status: "ok", service: "veskar-api" });
  });

  it("signs in a demo account, keeps its token and restores the session with me", async () => {
    const { client, tokens } = desktopClient();
    const login = await client.login({ email, password });
    expect(tokens.token).toBe(login.sessionToken);
    expect(tokens.token?.length).toBeGreaterThanOrEqual(32);

    const session = await client.me();
    expect(session.user.email).toBe(email);
    expect(session.memberships.length).toBeGreaterThan(0);
  });

  it("keeps the new session when a read of the ended one is refused after signing in again", async () => {
    // Holds back one request, as a busy machine holds the home panel's reads of a session being left.
    let release: () => void = () => undefined;
    const gate = new Promise<void>((resolve) => (release = resolve));
    let holdNext = false;
    const slowNet: RequestFunction = async (input, init) => {
      if (holdNext) {
        holdNext = false;
        await gate;
      }
      return fetch(input, init);
    };
    const tokens = memoryTokenStore();
    const client = createApiClient({ baseUrl: sandboxUrl, mode: "desktop", tokenStore: tokens, fetch: slowNet });
    const first = await client.login({ email, password });
    const organizationId = first.memberships[0]!.organization.id;
    holdNext = true;
    const stale = client.listProducts(organizationId, { limit: 1 });
    await new Promise((resolve) => setTimeout(resolve, 0));
    await client.logout();
    const second = await client.login({ email, password });
    release();
    await expect(stale).rejects.toMatchObject({ status: 401 });
    expect(tokens.token).toBe(second.sessionToken);
    await expect(client.listProducts(organizationId, { limit: 1 })).resolves.toMatchObject({ data: [expect.anything()] });
  });

  it("answers me without a session with 401", async () => {
    const error = await desktopClient()
      .client.me()
      .catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiClientError);
    expect(error).toMatchObject({ status: 401 });
  });
});
