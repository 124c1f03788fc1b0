// The workspace choice (organization and branch): how it starts, how it is
// remembered per user in local storage and how it shows in the address.
import type { Branch, Membership } from "../records/session";

export interface WorkspaceChoice {
  organizationId: string | null;
  branchId: string | null;
}

export const NO_CHOICE: WorkspaceChoice = { organizationId: null, branchId: null };

/** The parts of `Storage` the workspace uses; any of them may throw. */
export type ChoiceStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

export const workspaceKey = (userId: string): string => `veskar.workspace.${userId}`;

const idOrNull = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

/** The remembered choice of a user; empty when absent, unreadable or malformed. */
export function readRememberedChoice(storage: ChoiceStorage | null, userId: string): WorkspaceChoice {
  try {
    const text = storage?.getItem(workspaceKey(userId));
    if (!text) return NO_CHOICE;
    const value: unknown = JSON.parse(text);
    if (typeof value !== "object" || value === null) return NO_CHOICE;
    const record = value as Record<string, unknown>;
    return { organizationId: idOrNull(record.organizationId), branchId: idOrNull(record.branchId) };
  } catch {
    return NO_CHOICE;
  }
}

/** True when some user's choice is remembered: a session was left signed in (sign-out forgets it). */
export function hasRememberedChoice(storage: Pick<Storage, "length" | "key"> | null): boolean {
  try {
    for (let i = 0; i < (storage?.length ?? 0); i++) if (storage?.key(i)?.startsWith(workspaceKey(""))) return true;
  } catch {
    // Unreadable storage remembers nothing.
  }
  return false;
}

export function rememberChoice(storage: ChoiceStorage | null, userId: string, choice: WorkspaceChoice): void {
  try {
    storage?.setItem(workspaceKey(userId), JSON.stringify({ organizationId: choice.organizationId, branchId: choice.branchId }));
  } catch {
    // Without storage the choice is simply not remembered.
  }
}

export function forgetChoice(storage: ChoiceStorage | null, userId: string): void {
  try {
    storage?.removeItem(workspaceKey(userId));
  } catch {
    // Nothing to report: the next start just asks again.
  }
}

/** The workspace slug of an address path `/app/{slug}[/...]`, or null. */
export function slugFromPath(pathname: string): string | null {
  const match = /^\/app\/([^/]+)/.exec(pathname);
  if (!match?.[1]) return null;
  try {
    return decodeURIComponent(match[1]);
  } catch {
    return match[1];
  }
}

/** The address path for a chosen organization (by slug), or `/app/` without one. */
export function workspacePath(slug: string | null): string {
  return slug === null ? "/app/" : `/app/${encodeURIComponent(slug)}`;
}

export function findMembership(memberships: readonly Membership[], organizationId: string | null): Membership | null {
  if (organizationId === null) return null;
  return memberships.find((m) => m.organization.id === organizationId) ?? null;
}

export function findBranch(membership: Membership | null, branchId: string | null): Branch | null {
  if (membership === null || branchId === null) return null;
  return membership.branches.find((b) => b.id === branchId) ?? null;
}

/** The branch a membership starts on when the user did not pick one: its only branch. */
const onlyBranch = (membership: Membership): string | null =>
  membership.branches.length === 1 ? (membership.branches[0]?.id ?? null) : null;

/**
 * The choice a user starts with. The address wins over everything (a slug
 * that matches no membership chooses nothing); then a single membership;
 * then the remembered organization. The remembered branch counts only when
 * it belongs to the chosen membership, else a single branch is taken.
 */
export function initialChoice(memberships: readonly Membership[], pathname: string, remembered: WorkspaceChoice): WorkspaceChoice {
  const slug = slugFromPath(pathname);
  let membership: Membership | null;
  if (slug !== null) {
    membership = memberships.find((m) => m.organization.workspaceSlug === slug) ?? null;
  } else if (memberships.length === 1) {
    membership = memberships[0] ?? null;
  } else {
    membership = findMembership(memberships, remembered.organizationId);
  }
  if (membership === null) return NO_CHOICE;
  const branch = findBranch(membership, remembered.branchId);
  return { organizationId: membership.organization.id, branchId: branch?.id ?? onlyBranch(membership) };
}

/** Choosing an organization takes its only branch, or leaves the branch open. */
export function chooseOrganization(memberships: readonly Membership[], organizationId: string): WorkspaceChoice {
  const membership = findMembership(memberships, organizationId);
  if (membership === null) return NO_CHOICE;
  return { organizationId, branchId: onlyBranch(membership) };
}

/** Choosing a branch of the chosen organization; any other id leaves the choice as it was. */
export function chooseBranch(memberships: readonly Membership[], choice: WorkspaceChoice, branchId: string): WorkspaceChoice {
  const branch = findBranch(findMembership(memberships, choice.organizationId), branchId);
  return branch === null ? choice : { ...choice, branchId: branch.id };
}
