// The way from a signed-in user to a working context: a card for each
// missing choice, then the business profile, then the shell.
import { Building2, ChevronRight, Store } from "lucide-react";
import type { ReactNode } from "react";
import type { BusinessProfile } from "../../core/records/businessProfile";
import type { Branch, Membership, SessionUser } from "../../core/records/session";
import { useWorkspace } from "../../core/session/WorkspaceProvider";
import type { BeginGoogleDesktopAuth, GoogleLinkClient, Runtime } from "../../core/session/types";
import { Button } from "../../kit";
import { KeptSalesPanel } from "../keptSales/KeptSalesPanel";
import { useKeptSalesReview } from "../keptSales/KeptSalesReview";
import { useLeaveQuestion } from "../keptSales/UnsyncedSalesDialog";
import type { SyncStatusSource } from "../shellState";
import { countUnsynced, unsyncedSalesWarning } from "../unsyncedSales";
import { GATE_TEXTS, workspaceStep } from "./gate";
import { GoogleDesktopLink } from "./GoogleControls";
import { ErrorState, ProgressState, SessionCard } from "./SessionLayout";

/** What the shell is given once organization, branch and profile are known. */
export interface ShellContext {
  user: SessionUser;
  membership: Membership;
  branch: Branch;
  businessProfile: BusinessProfile;
  permissions: string[];
  /** Forgets the workspace choice, then signs out. */
  signOut(): Promise<void>;
}

export interface WorkspaceGateProps {
  runtime: Runtime;
  onboardingUrl?: string;
  beginGoogleDesktopAuth?: BeginGoogleDesktopAuth;
  googleClient?: GoogleLinkClient;
  /** Kept sales not yet recorded by the service; asked before the organization changes. */
  unsyncedSales?: () => Promise<number>;
  /** Where those sales can be reviewed first. */
  keptSales?: SyncStatusSource | null;
  signOut(): Promise<void>;
  renderShell(context: ShellContext): ReactNode;
}

function ChoiceButton({ icon, title, detail, onClick }: { icon: ReactNode; title: string; detail: string; onClick(): void }) {
  return (
    <button type="button" className="vk-choice" onClick={onClick}>
      <span className="vk-choice__icon" aria-hidden="true">
        {icon}
      </span>
      <span className="vk-choice__words">
        <span className="vk-choice__title">{title}</span>
        <span className="vk-choice__detail">{detail}</span>
      </span>
      <span className="vk-choice__chevron" aria-hidden="true">
        <ChevronRight />
      </span>
    </button>
  );
}

function Onboarding({ runtime, url }: { runtime: Runtime; url: string | undefined }) {
  if (!url) return <p className="vk-session__note">{GATE_TEXTS.noOnboarding}</p>;
  if (runtime === "web") {
    return (
      <a className="vk-button vk-button--primary vk-button--lg vk-button--block" href={url}>
        {GATE_TEXTS.onboardingLink}
      </a>
    );
  }
  return (
    <p className="vk-session__note">
      {GATE_TEXTS.onboardingAddress} <strong className="vk-session__address">{url}</strong>
    </p>
  );
}

export function WorkspaceGate(props: WorkspaceGateProps) {
  const { runtime, onboardingUrl, beginGoogleDesktopAuth, googleClient, unsyncedSales, signOut, renderShell } = props;
  const ws = useWorkspace();
  const step = workspaceStep(ws);
  const review = useKeptSalesReview(props.keptSales ?? null);
  const leaveQuestion = useLeaveQuestion(review.available);
  const changeOrganization = async () => {
    const warning = unsyncedSalesWarning(await countUnsynced(unsyncedSales));
    if (warning !== null) {
      const choice = await leaveQuestion.ask(warning, "changeOrganization");
      if (choice === "review") review.open();
      if (choice !== "leave") return;
    }
    ws.clear();
  };
  // Before a shell exists there is no sale screen: kept sales can be read and discarded here, not charged again.
  const reviewParts = (
    <>
      {leaveQuestion.dialog}
      {review.source ? (
        <KeptSalesPanel open={review.isOpen} onOpenChange={review.setOpen} source={review.source} organizationId="" branchId={null} />
      ) : null}
    </>
  );

  switch (step.kind) {
    case "no_business":
      return (
        <SessionCard eyebrow={GATE_TEXTS.eyebrow} title={GATE_TEXTS.noBusinessTitle} intro={GATE_TEXTS.noBusinessText}>
          <Onboarding runtime={runtime} url={onboardingUrl} />
          {runtime === "desktop" && beginGoogleDesktopAuth && googleClient ? (
            <GoogleDesktopLink begin={beginGoogleDesktopAuth} client={googleClient} />
          ) : null}
        </SessionCard>
      );
    case "organization":
      return (
        <SessionCard eyebrow={GATE_TEXTS.eyebrow} title={GATE_TEXTS.organizationTitle} intro={GATE_TEXTS.organizationText}>
          <ul className="vk-session__choices">
            {ws.memberships.map((m) => (
              <li key={m.id}>
                <ChoiceButton
                  icon={<Building2 />}
                  title={m.organization.displayName}
                  detail={GATE_TEXTS.branchCount(m.branches.length)}
                  onClick={() => ws.selectOrganization(m.organization.id)}
                />
              </li>
            ))}
          </ul>
        </SessionCard>
      );
    case "no_branches":
      return (
        <SessionCard eyebrow={GATE_TEXTS.eyebrow} title={GATE_TEXTS.branchTitle} intro={GATE_TEXTS.noBranchesText}>
          <Button size="lg" block onClick={() => void changeOrganization()}>
            {GATE_TEXTS.changeOrganization}
          </Button>
          {reviewParts}
        </SessionCard>
      );
    case "branch": {
      const { membership } = step;
      return (
        <SessionCard
          eyebrow={GATE_TEXTS.eyebrow}
          title={GATE_TEXTS.branchTitle}
          intro={GATE_TEXTS.branchText(membership.organization.displayName)}
        >
          <ul className="vk-session__choices">
            {membership.branches.map((b) => (
              <li key={b.id}>
                <ChoiceButton icon={<Store />} title={b.name} detail={b.code} onClick={() => ws.selectBranch(b.id)} />
              </li>
            ))}
          </ul>
        </SessionCard>
      );
    }
    case "profile_loading":
      return <ProgressState text={GATE_TEXTS.adapting} />;
    case "profile_error":
      return <ErrorState title={GATE_TEXTS.profileFailedTitle} text={step.message || GATE_TEXTS.profileFailedFallback} />;
    case "shell": {
      const { membership, branch, businessProfile } = step;
      return (
        // A new shell for every user, organization and branch: no screen state carries over.
        <ShellSlot key={`${ws.user.id}/${membership.organization.id}/${branch.id}`}>
          {renderShell({ user: ws.user, membership, branch, businessProfile, permissions: membership.permissions, signOut })}
        </ShellSlot>
      );
    }
  }
}

function ShellSlot({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
