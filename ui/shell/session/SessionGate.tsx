// The root gate of the page: who is signed in, then where they work, then
// the shell. Everything before the shell is decided here.
import type { ReactNode } from "react";
import { useAuth } from "../../core/session/AuthProvider";
import { WorkspaceProvider, useWorkspace } from "../../core/session/WorkspaceProvider";
import type { EarlyProfile } from "../../core/session/startReads";
import type { BeginGoogleDesktopAuth, GoogleLinkClient, Runtime, WorkspaceClient } from "../../core/session/types";
import { GATE_TEXTS, sessionView } from "./gate";
import { GoogleDesktopSignIn } from "./GoogleControls";
import { ErrorState, ProgressState } from "./SessionLayout";
import { SignInScreen } from "./SignInScreen";
import { VerificationCard } from "./VerificationCard";
import type { SyncStatusSource } from "../shellState";
import { LazyWorkspaceGate } from "./lazyWorkspaceGate";
import type { ShellContext } from "./WorkspaceGate";

export interface SessionGateProps {
  apiClient: WorkspaceClient & Partial<GoogleLinkClient>;
  runtime: Runtime;
  onboardingUrl?: string;
  beginGoogleDesktopAuth?: BeginGoogleDesktopAuth;
  /** Kept sales not yet recorded by the service; asked before the organization changes. */
  unsyncedSales?: () => Promise<number>;
  /** Where kept sales can be reviewed before the organization changes (the desktop's offline engine). */
  keptSales?: SyncStatusSource | null;
  /** The business profile read a stored session's start began early, if any. */
  earlyProfile?: EarlyProfile;
  renderShell(context: ShellContext): ReactNode;
}

export function SessionGate({
  apiClient,
  runtime,
  onboardingUrl,
  beginGoogleDesktopAuth,
  unsyncedSales,
  keptSales,
  earlyProfile,
  renderShell,
}: SessionGateProps) {
  const auth = useAuth();
  const desktopGoogle = runtime === "desktop" ? beginGoogleDesktopAuth : undefined;

  switch (sessionView(auth)) {
    case "progress":
      return <ProgressState text={GATE_TEXTS.checking} />;
    case "error":
      return (
        <ErrorState
          title={GATE_TEXTS.startFailedTitle}
          text={auth.error || GATE_TEXTS.startFailedFallback}
          actionLabel={GATE_TEXTS.retry}
          onAction={() => void auth.retry()}
        />
      );
    case "verification":
      return <VerificationCard email={auth.pendingEmail ?? ""} />;
    case "sign_in":
      return <SignInScreen google={desktopGoogle ? <GoogleDesktopSignIn begin={desktopGoogle} /> : undefined} />;
    case "workspace": {
      const me = auth.me;
      if (me === null) return null;
      return (
        <WorkspaceProvider key={me.user.id} session={me} client={apiClient} earlyProfile={earlyProfile}>
          <SignedIn
            runtime={runtime}
            onboardingUrl={onboardingUrl}
            beginGoogleDesktopAuth={desktopGoogle}
            googleClient={apiClient.googleLink ? { googleLink: apiClient.googleLink } : undefined}
            unsyncedSales={unsyncedSales}
            keptSales={keptSales}
            renderShell={renderShell}
          />
        </WorkspaceProvider>
      );
    }
  }
}

type SignedInProps = Omit<SessionGateProps, "apiClient" | "earlyProfile"> & { googleClient: GoogleLinkClient | undefined };

function SignedIn({ googleClient, ...props }: SignedInProps) {
  const { logout } = useAuth();
  const { clear } = useWorkspace();
  // The remembered workspace is forgotten before the session ends.
  const signOut = async () => {
    clear();
    await logout();
  };
  return <LazyWorkspaceGate {...props} googleClient={googleClient} signOut={signOut} />;
}
