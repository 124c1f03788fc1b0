// The way from a signed-in user to the shell, fetched behind the sign-in
// screen: a start without a session never waits for it, and a stored session
// fetches it together with the shell.
import { Loaded, loadOnce, type LoadingViews } from "../../core/modules/lazyModule";
import { GATE_TEXTS } from "./gate";
import { ErrorState, ProgressState } from "./SessionLayout";
import type { WorkspaceGateProps } from "./WorkspaceGate";

export const workspaceGateLoader = loadOnce(async () => (await import("./WorkspaceGate")).WorkspaceGate);

const views: LoadingViews = {
  loading: <ProgressState text={GATE_TEXTS.checking} />,
  failed: (retry) => (
    <ErrorState title={GATE_TEXTS.startFailedTitle} text={GATE_TEXTS.startFailedFallback} actionLabel={GATE_TEXTS.retry} onAction={retry} />
  ),
};

export function LazyWorkspaceGate(props: WorkspaceGateProps) {
  return (
    <Loaded loader={workspaceGateLoader} views={views}>
      {(Gate) => <Gate {...props} />}
    </Loaded>
  );
}
