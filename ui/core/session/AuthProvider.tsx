// Who is signed in. Checks the stored session on start, signs in and out,
// and tells the screens which of its states to show.
import { createContext, useCallback, useContext, useLayoutEffect, useMemo, useReducer, useRef, type ReactNode } from "react";
import { googleLoginFailure, loginFailure, sessionCheckFailure } from "./authMessages";
import { authReducer, initialAuthState, sessionOf, signedOutStartState, type AuthActivity, type AuthState } from "./authState";
import type { StartReadsControl } from "./startReads";
import type { GooglePayload, SessionClient } from "./types";

export interface AuthContextValue extends AuthState {
  login(credentials: { email: string; password: string }): Promise<void>;
  googleLogin(payload: GooglePayload): Promise<void>;
  /** Asks for another verification e-mail; a failure reaches the caller. */
  resendVerification(email: string): Promise<void>;
  dismissPending(): void;
  logout(): Promise<void>;
  retry(): Promise<void>;
}

const AuthContext = createContext<AuthContextValue | null>(null);

export interface AuthProviderProps {
  client: SessionClient;
  /** Reads started alongside each session check (the business profile of a stored session). */
  startReads?: StartReadsControl;
  /**
   * Page storage says no session was left: the first screen is the sign-in
   * screen, and the start's check only replaces it if it finds a session.
   */
  startSignedOut?: boolean;
  children?: ReactNode;
}

export function AuthProvider({ client, startReads, startSignedOut = false, children }: AuthProviderProps) {
  const [state, dispatch] = useReducer(authReducer, startSignedOut ? signedOutStartState : initialAuthState);
  // Only the latest check or sign-in may change the state, and nothing after tear-down.
  const latest = useRef(0);
  const mounted = useRef(false);

  // `unseen` takes its turn without showing that anything runs.
  const begin = useCallback((activity: AuthActivity, unseen = false) => {
    latest.current += 1;
    const ticket = latest.current;
    if (!unseen) dispatch({ type: "started", activity });
    return () => mounted.current && ticket === latest.current;
  }, []);

  const check = useCallback(
    async (unseen = false) => {
      const current = begin("session_check", unseen);
      const me = client.me();
      startReads?.begin();
      try {
        const session = await me;
        if (current()) dispatch({ type: "signed_in", me: sessionOf(session) });
      } catch (error) {
        if (!current()) return;
        startReads?.drop();
        dispatch({ type: "failed", ...sessionCheckFailure(error) });
      }
    },
    [begin, client, startReads],
  );

  // Started before the first frame is drawn, not after it: the first screen
  // after the progress state waits on this check.
  const startsUnseen = useRef(startSignedOut);
  useLayoutEffect(() => {
    mounted.current = true;
    void check(startsUnseen.current);
    return () => {
      mounted.current = false;
    };
  }, [check]);

  const login = useCallback(
    async ({ email, password }: { email: string; password: string }) => {
      const current = begin("sign_in");
      try {
        const reply = await client.login({ email, password });
        if (current()) dispatch({ type: "signed_in", me: sessionOf(reply) });
      } catch (error) {
        if (current()) dispatch({ type: "failed", status: "unauthenticated", ...loginFailure(error, email) });
      }
    },
    [begin, client],
  );

  const googleLogin = useCallback(
    async (payload: GooglePayload) => {
      const current = begin("sign_in");
      try {
        const reply = await client.googleLogin(payload);
        if (current()) dispatch({ type: "signed_in", me: sessionOf(reply) });
      } catch (error) {
        if (current()) dispatch({ type: "failed", status: "unauthenticated", error: googleLoginFailure(error) });
      }
    },
    [begin, client],
  );

  const resendVerification = useCallback((email: string) => client.resendVerification(email), [client]);

  const dismissPending = useCallback(() => dispatch({ type: "pending_dismissed" }), []);

  const logout = useCallback(async () => {
    latest.current += 1;
    startReads?.drop();
    try {
      await client.logout();
    } catch {
      // Signing out of the interface does not depend on the service; the client has cleared the token.
    }
    if (mounted.current) dispatch({ type: "signed_out" });
  }, [client, startReads]);

  const value = useMemo<AuthContextValue>(
    () => ({ ...state, login, googleLogin, resendVerification, dismissPending, logout, retry: () => check() }),
    [state, login, googleLogin, resendVerification, dismissPending, logout, check],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthContextValue {
  const value = useContext(AuthContext);
  if (!value) throw new Error("useAuth necesita un AuthProvider.");
  return value;
}
