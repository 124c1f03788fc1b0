// The shell's public surface for the session gate and the desktop page.
export { AppShell, PENDING_SIGN_OUT_QUESTION, type AppShellProps } from "./AppShell";
export { moduleScreens, type ModuleScreen, type ModuleScreenContext, type ShellApiClient } from "./moduleScreens";
export { createDesktopRelease, type DesktopReleaseChecker, type DesktopReleaseOptions, type ReleaseChannel } from "./release/desktopRelease";
export type { Runtime, SyncState, SyncStatusSource, WorkFlags } from "./shellState";
export * from "./capabilities";
