// Small session and workspace fixtures and a scriptable fake of the client
// operations the session providers use.
import { vi } from "vitest";
import { ApiClientError } from "../core/api/errors";
import { parseBusinessProfile, type BusinessProfile } from "../core/records/businessProfile";
import type { Branch, Membership, SessionInfo } from "../core/records/session";
import type { GoogleLinkClient, SessionClient, WorkspaceClient } from "../core/session/types";
import { businessProfile } from "./recordFixtures";
import { deferred, type Deferred } from "./deferred";

export { deferred, type Deferred };

let counter = 0;
/** A fresh UUID-shaped id, readable in failure output by its tail. */
export function uuid(): string {
  counter += 1;
  return `00000000-0000-4000-8000-${counter.toString().padStart(12, "0")}`;
}

export function branch(name: string, organizationId: string): Branch {
  return { id: uuid(), organizationId, name, code: name.slice(0, 3).toUpperCase() };
}

export function membership(slug: string, displayName: string, branchNames: string[]): Membership {
  const organizationId = uuid();
  return {
    id: uuid(),
    status: "active",
    branchAccessMode: "all",
    organization: {
      id: organizationId,
      workspaceSlug: slug,
      displayName,
      status: "active",
      timezone: "America/Mexico_City",
      currency: "MXN",
      countryCode: "MX",
    },
    permissions: ["sales.create"],
    branches: branchNames.map((name) => branch(name, organizationId)),
  };
}

export function session(memberships: Membership[]): SessionInfo {
  return { user: { id: uuid(), email: "rosa@demo.veskar.mx", displayName: "Rosa Martínez" }, memberships };
}

export function profileFor(organizationId: string, profileKey = "grocery"): BusinessProfile {
  return parseBusinessProfile(businessProfile({ organizationId, profileKey }));
}

export const apiError = (status: number, code?: string) => new ApiClientError(status, code, "mensaje del servicio");

/** Every operation is a mock; by default `me` answers 401 and the rest succeed. */
export function fakeClient(me: SessionInfo | null = null) {
  const client = {
    me: vi.fn<SessionClient["me"]>(() => (me ? Promise.resolve(me) : Promise.reject(apiError(401, "unauthorized")))),
    login: vi.fn<SessionClient["login"]>(() => Promise.reject(apiError(401))),
    googleLogin: vi.fn<SessionClient["googleLogin"]>(() => Promise.reject(apiError(401))),
    resendVerification: vi.fn<SessionClient["resendVerification"]>(() => Promise.resolve()),
    logout: vi.fn<SessionClient["logout"]>(() => Promise.resolve()),
    googleLink: vi.fn<GoogleLinkClient["googleLink"]>(() => Promise.resolve()),
    getBusinessProfile: vi.fn<WorkspaceClient["getBusinessProfile"]>((organizationId) => Promise.resolve(profileFor(organizationId))),
    saveBusinessProfile: vi.fn<WorkspaceClient["saveBusinessProfile"]>((organizationId) => Promise.resolve(profileFor(organizationId))),
  };
  return client;
}

export type FakeClient = ReturnType<typeof fakeClient>;

/** An address that records replacements instead of touching the page. */
export function fakeAddress(initial: string) {
  let current = initial;
  const replaced: string[] = [];
  return {
    replaced,
    pathname: () => current,
    replace: (next: string) => {
      replaced.push(next);
      current = next;
    },
  };
}
