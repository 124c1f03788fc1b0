// The shell of the chosen workspace, as the session gate hands it over: the
// workspace's own save of the business profile, and a new shell whenever the
// organization, branch or user changes.
import type { HardwareBridge } from "../core/hardware/hardware";
import type { Runtime, ShellApiClient } from "../core/modules/contract";
import type { ModuleRegistry } from "../core/modules/registry";
import type { DesktopReleaseChecker } from "./release/desktopRelease";
import type { ShellContext } from "./session/WorkspaceGate";
import type { SyncStatusSource } from "./shellState";
import { useWorkspace } from "../core/session/WorkspaceProvider";
import { AppShell } from "./AppShell";

export interface WorkspaceShellProps {
  context: ShellContext;
  apiClient: ShellApiClient;
  runtime: Runtime;
  offlineSync?: SyncStatusSource | null;
  desktopRelease?: DesktopReleaseChecker | null;
  hardwareBridge?: HardwareBridge | null;
  onWorkInProgressChange?: (pending: boolean, locked: boolean) => void;
  registry: ModuleRegistry;
}

export function WorkspaceShell({ context, ...shared }: WorkspaceShellProps) {
  const { saveBusinessProfile } = useWorkspace();
  const organization = context.membership.organization;
  return (
    <AppShell
      key={`${organization.id}:${context.branch.id}:${context.user.id}`}
      {...shared}
      organization={organization}
      branch={context.branch}
      user={context.user}
      permissions={context.permissions}
      businessProfile={context.businessProfile}
      saveBusinessProfile={saveBusinessProfile}
      onSignOut={context.signOut}
    />
  );
}
