export { AuthProvider, useAuth, type AuthContextValue, type AuthProviderProps } from "./AuthProvider";
export { MESSAGES as SESSION_MESSAGES } from "./authMessages";
export type { AuthActivity, AuthState, AuthStatus } from "./authState";
export { createDesktopApiClient, type DesktopClientParts } from "./desktopClient";
export type { BeginGoogleDesktopAuth, GoogleLinkClient, GooglePayload, Runtime, SessionClient, WorkspaceClient } from "./types";
export { workspaceKey, type WorkspaceChoice } from "./workspace";
export {
  browserAddress,
  useWorkspace,
  WorkspaceProvider,
  type WorkspaceAddress,
  type WorkspaceContextValue,
  type WorkspaceProviderProps,
} from "./WorkspaceProvider";
export { PROFILE_LOAD_FAILED } from "./workspaceState";
