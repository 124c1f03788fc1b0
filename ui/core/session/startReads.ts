// The reads of a start with a stored session that need not wait for the
// session check. The session last kept for the same token names the user and
// the remembered choice the organization, so the business profile is asked
// for while the check is still on its way instead of after it.
//
// The early read is handed over only to the workspace that asks for exactly
// that user and organization, and only once. Whatever else happens (the check
// answers 401 or fails, another user signs in, the choice differs) the read is
// left unused: a late reply for a session that did not start acts on nothing.
import type { BusinessProfile } from "../records/businessProfile";
import { SessionInfo } from "../records/session";
import type { WorkspaceClient } from "./types";
import { initialChoice, readRememberedChoice, type ChoiceStorage } from "./workspace";

export interface StartReadsDeps {
  /** The session kept for the stored token (any JSON; null without one). */
  lastSession(): Promise<unknown>;
  client: Pick<WorkspaceClient, "getBusinessProfile">;
  storage: ChoiceStorage | null;
  pathname(): string;
}

/** What the session check starts and ends. */
export interface StartReadsControl {
  /** Starts the early reads of one session check. */
  begin(): void;
  /** The check did not end signed in: nothing started for it may be used. */
  drop(): void;
}

/** What the workspace takes: the early profile read for this user and organization, once. */
export interface EarlyProfile {
  /** The read, when one was started for them; undefined otherwise. */
  take(userId: string, organizationId: string): Promise<BusinessProfile> | undefined;
  /** Its reply when it has already arrived (taking it): the first frame then needs no loading state. */
  takeArrived(userId: string, organizationId: string): BusinessProfile | undefined;
}

export interface StartReads extends StartReadsControl {
  earlyProfile: EarlyProfile;
}

interface Early {
  userId: string;
  organizationId: string;
  profile: Promise<BusinessProfile>;
  arrived?: BusinessProfile;
}

export function createStartReads(deps: StartReadsDeps): StartReads {
  let check = 0;
  let early: Early | null = null;
  // A profile asked for before the kept session was read: the early read would only repeat it.
  let askedFirst = false;

  const earlyFrom = (kept: unknown): Early | null => {
    const parsed = SessionInfo.safeParse(kept);
    if (!parsed.success) return null;
    const { user, memberships } = parsed.data;
    const choice = initialChoice(memberships, deps.pathname(), readRememberedChoice(deps.storage, user.id));
    if (choice.organizationId === null) return null;
    const profile = deps.client.getBusinessProfile(choice.organizationId);
    const read: Early = { userId: user.id, organizationId: choice.organizationId, profile };
    profile.then(
      (arrived) => {
        read.arrived = arrived;
      },
      // Untaken, its failure is nobody's to report.
      () => undefined,
    );
    return read;
  };

  /** The early read for exactly this user and organization, taken: it is offered once. */
  const take = (userId: string, organizationId: string): Early | undefined => {
    const found = early;
    early = null;
    if (found === null) askedFirst = true;
    if (found === null || found.userId !== userId || found.organizationId !== organizationId) return undefined;
    return found;
  };

  return {
    begin() {
      check += 1;
      const mine = check;
      early = null;
      askedFirst = false;
      deps.lastSession().then(
        (kept) => {
          if (mine === check && !askedFirst) early = earlyFrom(kept);
        },
        () => undefined,
      );
    },
    drop() {
      check += 1;
      early = null;
    },
    earlyProfile: {
      take: (userId, organizationId) => take(userId, organizationId)?.profile,
      takeArrived: (userId, organizationId) => (early?.arrived ? take(userId, organizationId)?.arrived : undefined),
    },
  };
}
