export { SessionGate, type SessionGateProps } from "./SessionGate";
export { WorkspaceGate, type ShellContext, type WorkspaceGateProps } from "./WorkspaceGate";
