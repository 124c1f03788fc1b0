// The organization and branch a signed-in user works in, and the business
// profile of that organization. One provider per user: the gate keys it by
// the user id, so nothing carries over between users.
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, useRef, type ReactNode } from "react";
import type { z } from "zod";
import type { BusinessProfile, BusinessProfileInput } from "../records/businessProfile";
import type { Branch, Membership, SessionInfo, SessionUser } from "../records/session";
import type { WorkspaceClient } from "./types";
import {
  chooseBranch,
  chooseOrganization,
  findBranch,
  findMembership,
  forgetChoice,
  initialChoice,
  readRememberedChoice,
  rememberChoice,
  workspacePath,
  type ChoiceStorage,
} from "./workspace";
import { initialWorkspaceState, isProfileLoading, workspaceReducer } from "./workspaceState";
import type { EarlyProfile } from "./startReads";

export const NO_ORGANIZATION = "Selecciona una organización.";

export interface WorkspaceContextValue {
  user: SessionUser;
  memberships: Membership[];
  organizationId: string | null;
  branchId: string | null;
  membership: Membership | null;
  branch: Branch | null;
  businessProfile: BusinessProfile | null;
  businessProfileLoading: boolean;
  businessProfileError: string | null;
  selectOrganization(organizationId: string): void;
  selectBranch(branchId: string): void;
  clear(): void;
  saveBusinessProfile(input: z.input<typeof BusinessProfileInput>): Promise<BusinessProfile>;
}

/** The page address, read and replaced (never pushed, so Back does not walk through choices). */
export interface WorkspaceAddress {
  pathname(): string;
  replace(pathname: string): void;
}

export const browserAddress: WorkspaceAddress = {
  pathname: () => window.location.pathname,
  replace: (pathname) => window.history.replaceState(window.history.state, "", pathname),
};

/** The page's local storage, or null where even reaching it throws. */
export function browserStorage(): ChoiceStorage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

const WorkspaceContext = createContext<WorkspaceContextValue | null>(null);

export interface WorkspaceProviderProps {
  session: SessionInfo;
  client: WorkspaceClient;
  storage?: ChoiceStorage | null;
  address?: WorkspaceAddress;
  /** A profile read the start began before the session check answered, taken in place of a new one. */
  earlyProfile?: EarlyProfile;
  children?: ReactNode;
}

export function WorkspaceProvider({ session, client, storage, address = browserAddress, earlyProfile, children }: WorkspaceProviderProps) {
  const { user, memberships } = session;
  const store = storage === undefined ? browserStorage() : storage;
  const [state, dispatch] = useReducer(workspaceReducer, null, () => {
    const choice = initialChoice(memberships, address.pathname(), readRememberedChoice(store, user.id));
    const initial = initialWorkspaceState(choice);
    // A profile the start already holds is shown at once, with no loading frame before it.
    const arrived = choice.organizationId === null ? undefined : earlyProfile?.takeArrived(user.id, choice.organizationId);
    return arrived && choice.organizationId !== null
      ? workspaceReducer(initial, { type: "profile_loaded", organizationId: choice.organizationId, profile: arrived })
      : initial;
  });
  // That profile needs no load of its own.
  const loadedAtStart = useRef(state.profileFor);
  const { choice, cleared } = state;
  const membership = findMembership(memberships, choice.organizationId);

  // Every change of the choice (the initial one included) is remembered and shown in the address.
  const slug = membership?.organization.workspaceSlug ?? null;
  useEffect(() => {
    if (cleared) forgetChoice(store, user.id);
    else rememberChoice(store, user.id, choice);
    const target = workspacePath(slug);
    if (address.pathname() !== target) address.replace(target);
    // `choice` changes identity exactly when the choice changes; the rest follows from it.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- deliberately keyed by the choice alone
  }, [choice, cleared]);

  const organizationId = choice.organizationId;
  useEffect(() => {
    if (organizationId === null) return;
    if (loadedAtStart.current === organizationId) {
      loadedAtStart.current = null;
      return;
    }
    loadedAtStart.current = null;
    let live = true;
    const read = earlyProfile?.take(user.id, organizationId) ?? client.getBusinessProfile(organizationId);
    read.then(
      (profile) => live && dispatch({ type: "profile_loaded", organizationId, profile }),
      () => live && dispatch({ type: "profile_failed", organizationId }),
    );
    return () => {
      live = false;
    };
  }, [client, organizationId, earlyProfile, user.id]);

  const current = useRef(choice);
  current.current = choice;
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const selectOrganization = useCallback(
    (id: string) => dispatch({ type: "chosen", choice: chooseOrganization(memberships, id) }),
    [memberships],
  );
  const selectBranch = useCallback(
    (id: string) => dispatch({ type: "chosen", choice: chooseBranch(memberships, current.current, id) }),
    [memberships],
  );
  const clear = useCallback(() => dispatch({ type: "cleared" }), []);

  const saveBusinessProfile = useCallback(
    async (input: z.input<typeof BusinessProfileInput>) => {
      const target = current.current.organizationId;
      if (target === null) throw new Error(NO_ORGANIZATION);
      const profile = await client.saveBusinessProfile(target, input);
      if (alive.current) dispatch({ type: "profile_loaded", organizationId: target, profile });
      return profile;
    },
    [client],
  );

  const loading = isProfileLoading(state);
  const value = useMemo<WorkspaceContextValue>(
    () => ({
      user,
      memberships,
      organizationId: choice.organizationId,
      branchId: choice.branchId,
      membership,
      branch: findBranch(membership, choice.branchId),
      businessProfile: loading ? null : state.profile,
      businessProfileLoading: loading,
      businessProfileError: loading ? null : state.profileError,
      selectOrganization,
      selectBranch,
      clear,
      saveBusinessProfile,
    }),
    [
      user,
      memberships,
      choice,
      membership,
      loading,
      state.profile,
      state.profileError,
      selectOrganization,
      selectBranch,
      clear,
      saveBusinessProfile,
    ],
  );
  return <WorkspaceContext.Provider value={value}>{children}</WorkspaceContext.Provider>;
}

export function useWorkspace(): WorkspaceContextValue {
  const value = useContext(WorkspaceContext);
  if (!value) throw new Error("useWorkspace necesita un WorkspaceProvider.");
  return value;
}
