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
export type EarlyProfile = (userId: string, organizationId: string) => Promise<BusinessProfile> | undefined;

export interface StartReads extends StartReadsControl {
  takeProfile: EarlyProfile;
}

interface Early {
  userId: string;
  organizationId: string;
  profile: Promise<BusinessProfile>;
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
    // Untaken, its failure is nobody's to report.
    profile.catch(() => undefined);
    return { userId: user.id, organizationId: choice.organizationId, profile };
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
    takeProfile(userId, organizationId) {
      const found = early;
      early = null;
      if (found === null) askedFirst = true;
      if (found === null || found.userId !== userId || found.organizationId !== organizationId) return undefined;
      return found.profile;
    },
  };
}
