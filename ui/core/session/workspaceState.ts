// The workspace provider's state: the choice and the business profile of
// the chosen organization. A profile result is kept only for the
// organization it was asked for, so a late reply can never show up under
// another organization.
import type { BusinessProfile } from "../records/businessProfile";
import { NO_CHOICE, type WorkspaceChoice } from "./workspace";

export const PROFILE_LOAD_FAILED = "No fue posible cargar el perfil del negocio.";

export interface WorkspaceState {
  choice: WorkspaceChoice;
  /** True after `clear`: the remembered choice is removed rather than written. */
  cleared: boolean;
  /** The organization whose profile result (profile or error) is held. */
  profileFor: string | null;
  profile: BusinessProfile | null;
  profileError: string | null;
}

export type WorkspaceAction =
  | { type: "chosen"; choice: WorkspaceChoice }
  | { type: "cleared" }
  | { type: "profile_loaded"; organizationId: string; profile: BusinessProfile }
  | { type: "profile_failed"; organizationId: string };

export function initialWorkspaceState(choice: WorkspaceChoice): WorkspaceState {
  return { choice, cleared: false, profileFor: null, profile: null, profileError: null };
}

function withChoice(state: WorkspaceState, choice: WorkspaceChoice, cleared: boolean): WorkspaceState {
  const sameOrganization = choice.organizationId === state.choice.organizationId;
  return sameOrganization ? { ...state, choice, cleared } : { choice, cleared, profileFor: null, profile: null, profileError: null };
}

export function workspaceReducer(state: WorkspaceState, action: WorkspaceAction): WorkspaceState {
  switch (action.type) {
    case "chosen":
      return withChoice(state, action.choice, false);
    case "cleared":
      return withChoice(state, NO_CHOICE, true);
    case "profile_loaded":
      if (action.organizationId !== state.choice.organizationId) return state;
      return { ...state, profileFor: action.organizationId, profile: action.profile, profileError: null };
    case "profile_failed":
      if (action.organizationId !== state.choice.organizationId) return state;
      return { ...state, profileFor: action.organizationId, profile: null, profileError: PROFILE_LOAD_FAILED };
  }
}

/** True while an organization is chosen and its profile result has not arrived. */
export const isProfileLoading = (state: WorkspaceState): boolean =>
  state.choice.organizationId !== null && state.profileFor !== state.choice.organizationId;
