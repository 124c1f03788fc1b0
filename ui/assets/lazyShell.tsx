// The application shell, fetched behind the session gate: the sign-in screen
// never waits for it, and a stored session starts fetching it at once.
import { Loaded, loadOnce } from "../core/modules/lazyModule";
import { shellLoadingViews } from "../shell/ModuleLoading";
import type { WorkspaceShellProps } from "../shell/WorkspaceShell";

export const shellLoader = loadOnce(() => import("../shell/WorkspaceShell").then((m) => m.WorkspaceShell));

export function LazyWorkspaceShell(props: WorkspaceShellProps) {
  return (
    <Loaded loader={shellLoader} views={shellLoadingViews}>
      {(Shell) => <Shell {...props} />}
    </Loaded>
  );
}
