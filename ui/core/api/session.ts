// Sign-in, sign-out and the current session.
import { validateInput } from "../records/common";
import { HealthReply, LoginCredentials, LoginResult, SessionInfo } from "../records/session";
import { ApiClientError } from "./errors";
import { asGiven, call, reply, type Transport } from "./transport";
import type { JsonBody } from "./types";

export type GooglePayload = JsonBody;

/** The token of a native session is kept by the token store; the browser keeps its own cookie. */
async function keepSession(transport: Transport, result: LoginResult): Promise<LoginResult> {
  if (transport.mode === "web") return result;
  if (!result.sessionToken) {
    throw new ApiClientError(500, "missing_session_token", "La API no entregó una sesión nativa.");
  }
  await transport.tokenStore?.set(result.sessionToken);
  return result;
}

/** Runs a sign-out request and clears the stored token whatever happened. */
async function endSession(transport: Transport, path: string): Promise<void> {
  try {
    await call(transport, { method: "POST", path }, reply.none());
  } finally {
    await transport.tokenStore?.clear();
  }
}

export function sessionOperations(t: Transport) {
  const googlePath = (suffix: string) => `/v1/auth/google/${t.mode === "web" ? "web" : "desktop"}${suffix}`;
  return {
    health: (): Promise<HealthReply> => call(t, { method: "GET", path: "/health" }, reply.body(HealthReply)),

    login: async (credentials: { email: string; password: string }): Promise<LoginResult> => {
      const valid = validateInput(LoginCredentials, credentials);
      const result = await call(
        t,
        { method: "POST", path: "/v1/auth/login", body: asGiven({ ...valid, clientType: t.mode }) },
        reply.body(LoginResult),
      );
      return keepSession(t, result);
    },

    resendVerification: (email: string): Promise<void> =>
      call(t, { method: "POST", path: "/v1/saas/resend-verification", body: asGiven({ email, clientType: t.mode }) }, reply.none()),

    googleLogin: async (payload: GooglePayload): Promise<LoginResult> => {
      if (t.mode === "mobile") throw new Error("Google login no está disponible en Mobile.");
      const result = await call(
        t,
        { method: "POST", path: googlePath(""), body: asGiven({ ...payload, clientType: t.mode }) },
        reply.body(LoginResult),
      );
      return keepSession(t, result);
    },

    googleLink: async (payload: GooglePayload): Promise<void> => {
      if (t.mode === "mobile") throw new Error("Google linking no está disponible en Mobile.");
      await call(t, { method: "POST", path: googlePath("/link"), body: asGiven({ ...payload, clientType: t.mode }) }, reply.none());
    },

    logout: (): Promise<void> => endSession(t, "/v1/auth/logout"),
    logoutAll: (): Promise<void> => endSession(t, "/v1/auth/logout-all"),

    me: (): Promise<SessionInfo> => call(t, { method: "GET", path: "/v1/auth/me" }, reply.body(SessionInfo)),
  };
}
