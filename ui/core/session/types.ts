// What the session and workspace providers need from the API client. The
// providers take any object with these operations, so the offline engine's
// decorated client (or a fake in tests) slots in for the plain one.
import type { ApiClient } from "../api";

export type Runtime = "desktop" | "web" | "mobile";

export type SessionClient = Pick<ApiClient, "me" | "login" | "googleLogin" | "resendVerification" | "logout">;

export type WorkspaceClient = Pick<ApiClient, "getBusinessProfile" | "saveBusinessProfile">;

export type GoogleLinkClient = Pick<ApiClient, "googleLink">;

/** The payload a Google sign-in hands to `googleLogin` and `googleLink`. */
export type GooglePayload = Parameters<ApiClient["googleLogin"]>[0];

/** Runs the desktop Google sign-in; fails when the user cancels. */
export type BeginGoogleDesktopAuth = () => Promise<GooglePayload>;
