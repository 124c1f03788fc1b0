// Which screen the session gate and the workspace gate show, decided from
// the providers' states in a fixed order.
import type { BusinessProfile } from "../../core/records/businessProfile";
import type { Branch, Membership } from "../../core/records/session";
import type { AuthState } from "../../core/session/authState";
import type { WorkspaceContextValue } from "../../core/session/WorkspaceProvider";

export type SessionView = "progress" | "error" | "workspace" | "verification" | "sign_in";

/**
 * The sign-in form stays on screen (disabled) while its own request runs, so
 * what was typed is still there if it fails; the start-up check and `retry`
 * show the progress state.
 */
export function sessionView(state: AuthState): SessionView {
  if (state.status === "authenticating" && state.me === null && state.activity !== "sign_in") return "progress";
  if (state.status === "error") return "error";
  if (state.me !== null) return "workspace";
  return state.pendingEmail !== null ? "verification" : "sign_in";
}

export type WorkspaceStep =
  | { kind: "no_business" }
  | { kind: "organization" }
  | { kind: "no_branches" }
  | { kind: "branch"; membership: Membership }
  | { kind: "profile_loading" }
  | { kind: "profile_error"; message: string | null }
  | { kind: "shell"; membership: Membership; branch: Branch; businessProfile: BusinessProfile };

type WorkspaceFacts = Pick<
  WorkspaceContextValue,
  "memberships" | "membership" | "branch" | "businessProfile" | "businessProfileLoading" | "businessProfileError"
>;

export function workspaceStep(ws: WorkspaceFacts): WorkspaceStep {
  const { membership, branch, businessProfile } = ws;
  if (ws.memberships.length === 0) return { kind: "no_business" };
  if (membership === null) return { kind: "organization" };
  if (membership.branches.length === 0) return { kind: "no_branches" };
  if (branch === null) return { kind: "branch", membership };
  if (ws.businessProfileLoading) return { kind: "profile_loading" };
  if (businessProfile === null) return { kind: "profile_error", message: ws.businessProfileError };
  return { kind: "shell", membership, branch, businessProfile };
}

export const GATE_TEXTS = {
  checking: "Validando tu sesión segura…",
  startFailedTitle: "No fue posible iniciar VESKAR",
  startFailedFallback: "No fue posible conectar con VESKAR.",
  retry: "Reintentar",
  eyebrow: "Contexto de trabajo",
  noBusinessTitle: "Configura tu negocio",
  noBusinessText: "Tu usuario aún no tiene un negocio. Configura uno para comenzar a usar el punto de venta.",
  onboardingLink: "Configurar negocio",
  onboardingAddress: "Abre esta dirección en tu navegador:",
  noOnboarding: "Abre VESKAR Web para crear tu negocio. Después, vuelve a iniciar sesión aquí.",
  organizationTitle: "Organización",
  organizationText: "Selecciona la organización con la que vas a trabajar",
  branchTitle: "Sucursal",
  noBranchesText: "No hay sucursales activas permitidas para esta membresía",
  changeOrganization: "Cambiar organización",
  branchText: (organization: string) => `Elige una sucursal de ${organization}`,
  branchCount: (n: number) => `${n} sucursal(es) disponibles`,
  adapting: "Adaptando VESKAR a este negocio…",
  profileFailedTitle: "Configuración no disponible",
  profileFailedFallback: "No fue posible cargar la configuración del negocio.",
} as const;
