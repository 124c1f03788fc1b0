export { SessionGate, type SessionGateProps } from "./SessionGate";
export type { ShellContext, WorkspaceGateProps } from "./WorkspaceGate";
export { workspaceGateLoader } from "./lazyWorkspaceGate";
