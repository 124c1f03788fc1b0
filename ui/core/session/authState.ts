// The session state and its transitions, kept apart from React so the rules
// can be read (and tested) on their own.
import type { SessionInfo } from "../records/session";

export type AuthStatus = "authenticating" | "authenticated" | "unauthenticated" | "error";

/** What is running while `status` is `authenticating`. */
export type AuthActivity = "session_check" | "sign_in";

export interface AuthState {
  status: AuthStatus;
  me: SessionInfo | null;
  error: string | null;
  pendingEmail: string | null;
  activity: AuthActivity | null;
}

export type AuthAction =
  | { type: "started"; activity: AuthActivity }
  | { type: "signed_in"; me: SessionInfo }
  | { type: "failed"; status: "unauthenticated" | "error"; error: string | null; pendingEmail?: string | null }
  | { type: "pending_dismissed" }
  | { type: "signed_out" };

export const initialAuthState: AuthState = {
  status: "authenticating",
  me: null,
  error: null,
  pendingEmail: null,
  activity: "session_check",
};

/** The start when no session can have been left: the sign-in screen, while the check runs unseen. */
export const signedOutStartState: AuthState = {
  status: "unauthenticated",
  me: null,
  error: null,
  pendingEmail: null,
  activity: null,
};

export function authReducer(state: AuthState, action: AuthAction): AuthState {
  switch (action.type) {
    case "started":
      return { ...state, status: "authenticating", error: null, pendingEmail: null, activity: action.activity };
    case "signed_in":
      return { status: "authenticated", me: action.me, error: null, pendingEmail: null, activity: null };
    case "failed":
      return {
        status: action.status,
        me: null,
        error: action.error,
        pendingEmail: action.pendingEmail ?? null,
        activity: null,
      };
    case "pending_dismissed":
      return { ...state, pendingEmail: null };
    case "signed_out":
      return { ...state, status: "unauthenticated", me: null, error: null, activity: null };
  }
}

/** The session part of a sign-in reply: the token, if any, stays with the client. */
export function sessionOf(reply: SessionInfo): SessionInfo {
  return { user: reply.user, memberships: reply.memberships };
}
