// Where cached replies live (scope) and under which key.
import { canonicalJson } from "../canonicalJson";
import type { OfflineScope } from "../host";
import type { TokenStore } from "../tokenStore";

export const SESSION_SCOPE: OfflineScope = { organizationId: "session", branchId: "catalog", registerId: "catalog" };

/** The organization id of a call: its first argument when that is text, else `session`. */
export function organizationOf(args: readonly unknown[]): string {
  const first = args[0];
  return typeof first === "string" ? first : "session";
}

export function catalogScope(organizationId: string): OfflineScope {
  return { organizationId, branchId: "catalog", registerId: "catalog" };
}

const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

/** The branch (and register) named by the call's second argument, else the organization's catalog. */
export function branchOrCatalogScope(args: readonly unknown[]): OfflineScope {
  const organizationId = organizationOf(args);
  const second = args[1];
  const members = typeof second === "object" && second !== null ? (second as Record<string, unknown>) : {};
  const branchId = text(members.branchId);
  if (branchId === null) return catalogScope(organizationId);
  return { organizationId, branchId, registerId: text(members.registerId) ?? "catalog" };
}

export function cashScope(args: readonly unknown[]): OfflineScope {
  return { organizationId: organizationOf(args), branchId: "cash", registerId: String(args[1]) };
}

/** Key of every cached read except `me`: the operation and its canonical argument list. */
export function readKey(operation: string, args: readonly unknown[]): string {
  return `${operation}:${canonicalJson(args)}`;
}

async function sha256Hex(value: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(value));
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/**
 * Key of the cached session: `me:` and the digest of the stored token, so a
 * session is only ever served for the token it was fetched with. Null when
 * there is no token or it cannot be read or hashed.
 */
export async function sessionKey(tokenStore: TokenStore): Promise<string | null> {
  try {
    const token = await tokenStore.get();
    if (!token) return null;
    return `me:${await sha256Hex(token)}`;
  } catch {
    return null;
  }
}
