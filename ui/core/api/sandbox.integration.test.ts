// Runs a few operations against the local sandbox service when ./test has
// started one and told us where (VESKAR_SANDBOX_URL).
import { describe, expect, it } from "vitest";
import { memoryTokenStore } from "../../test/apiFakes";
import { createApiClient } from "./client";
import { ApiClientError } from "./errors";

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

  it("answers me without a session with 401", async () => {
    const error = await desktopClient()
      .client.me()
      .catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiClientError);
    expect(error).toMatchObject({ status: 401 });
  });
});
