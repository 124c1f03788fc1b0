import { describe, expect, it } from "vitest";
import { authReducer, initialAuthState, type AuthState } from "./authState";

const signedOut: AuthState = {
  status: "unauthenticated",
  me: null,
  error: "Correo o contraseña incorrectos.",
  pendingEmail: null,
  activity: null,
};

describe("auth state", () => {
  it.each([
    ["a sign-in during the check", initialAuthState, "sign_in" as const],
    ["a retry after a refused sign-in", signedOut, "session_check" as const],
  ])("starts afresh for %s, clearing the error", (_, from, activity) => {
    const next = authReducer(from, { type: "started", activity });
    expect(next).toMatchObject({ status: "authenticating", activity, error: null, pendingEmail: null });
  });
});
