// The signed-in session: user, memberships and the sign-in reply.
import { z } from "zod";
import { Identifier, parseRecord, RecordStatus, validateInput } from "./common";

export const SessionUser = z.object({
  id: Identifier,
  email: z.string(),
  displayName: z.string(),
});
export type SessionUser = z.infer<typeof SessionUser>;

export const Organization = z.object({
  id: Identifier,
  workspaceSlug: z.string(),
  displayName: z.string(),
  status: RecordStatus,
  timezone: z.string(),
  currency: z.string(),
  countryCode: z.string(),
});
export type Organization = z.infer<typeof Organization>;

export const Branch = z.object({
  id: Identifier,
  organizationId: Identifier,
  name: z.string(),
  code: z.string(),
});
export type Branch = z.infer<typeof Branch>;

export const Membership = z.object({
  id: Identifier,
  status: z.enum(["active", "suspended"]),
  branchAccessMode: z.enum(["all", "restricted"]),
  organization: Organization,
  permissions: z.array(z.string()),
  branches: z.array(Branch),
});
export type Membership = z.infer<typeof Membership>;

export const SessionInfo = z.object({
  user: SessionUser,
  memberships: z.array(Membership),
});
export type SessionInfo = z.infer<typeof SessionInfo>;

export const LoginResult = SessionInfo.extend({
  sessionToken: z.string().min(32, "La sesión entregada por la API es demasiado corta.").optional(),
});
export type LoginResult = z.infer<typeof LoginResult>;

export const HealthReply = z.object({
  status: z.literal("ok"),
  service: z.literal("veskar-api"),
});
export type HealthReply = z.infer<typeof HealthReply>;

/** E-mail and password as typed on the sign-in screen. */
export const LoginCredentials = z.object({
  email: z.string().trim().max(254, "El correo admite máximo 254 caracteres.").pipe(z.email("Escribe un correo válido.")),
  password: z.string().min(1, "Escribe tu contraseña.").max(1024, "La contraseña admite máximo 1024 caracteres."),
});
export type LoginCredentials = z.infer<typeof LoginCredentials>;

export const parseSessionUser = (value: unknown): SessionUser => parseRecord(SessionUser, value);
export const parseOrganization = (value: unknown): Organization => parseRecord(Organization, value);
export const parseBranch = (value: unknown): Branch => parseRecord(Branch, value);
export const parseMembership = (value: unknown): Membership => parseRecord(Membership, value);
export const parseSessionInfo = (value: unknown): SessionInfo => parseRecord(SessionInfo, value);
export const parseLoginResult = (value: unknown): LoginResult => parseRecord(LoginResult, value);
export const parseHealthReply = (value: unknown): HealthReply => parseRecord(HealthReply, value);
export const validateLoginCredentials = (input: z.input<typeof LoginCredentials>): LoginCredentials =>
  validateInput(LoginCredentials, input);
