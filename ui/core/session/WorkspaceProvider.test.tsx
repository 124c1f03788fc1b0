import { act, render, waitFor } from "@testing-library/react";
import type { BusinessProfile } from "../records/businessProfile";
import type { SessionInfo } from "../records/session";
import { deferred, fakeAddress, fakeClient, membership, profileFor, session, type FakeClient } from "../../test/sessionFakes";
import { WorkspaceProvider, useWorkspace, type WorkspaceContextValue } from "./WorkspaceProvider";

function mount(me: SessionInfo, client: FakeClient, path = "/") {
  const address = fakeAddress(path);
  const seen: { current: WorkspaceContextValue | null } = { current: null };
  function Probe() {
    seen.current = useWorkspace();
    return null;
  }
  const view = render(
    <WorkspaceProvider session={me} client={client} address={address}>
      <Probe />
    </WorkspaceProvider>,
  );
  const ws = () => {
    if (!seen.current) throw new Error("not rendered");
    return seen.current;
  };
  return { ...view, ws, address };
}

const remembered = (userId: string) => JSON.parse(localStorage.getItem(`veskar.workspace.${userId}`) ?? "null") as unknown;

describe("WorkspaceProvider", () => {
  it("with one membership and one branch goes straight to the profile", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const [only] = me.memberships;
    const client = fakeClient();
    const { ws, address } = mount(me, client);
    expect(ws()).toMatchObject({ organizationId: only!.organization.id, branchId: only!.branches[0]!.id, businessProfileLoading: true });
    await waitFor(() => expect(ws().businessProfileLoading).toBe(false));
    expect(ws().businessProfile?.organizationId).toBe(only!.organization.id);
    expect(ws().membership).toBe(only);
    expect(ws().branch).toBe(only!.branches[0]);
    expect(address.replaced).toEqual(["/app/abarrotes-rosa"]);
    expect(remembered(me.user.id)).toEqual({ organizationId: only!.organization.id, branchId: only!.branches[0]!.id });
  });

  it("chooses the organization of the address over the remembered one", async () => {
    const me = session([
      membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"]),
      membership("ferreteria-pinos", "Ferretería Los Pinos", ["Matriz", "Sur"]),
    ]);
    const [rosa, pinos] = me.memberships;
    localStorage.setItem(
      `veskar.workspace.${me.user.id}`,
      JSON.stringify({ organizationId: rosa!.organization.id, branchId: rosa!.branches[0]!.id }),
    );
    const { ws, address } = mount(me, fakeClient(), "/app/ferreteria-pinos");
    expect(ws()).toMatchObject({ organizationId: pinos!.organization.id, branchId: null });
    expect(address.replaced).toEqual([]);
    await waitFor(() => expect(ws().businessProfileLoading).toBe(false));
  });

  it("rewrites an address of no membership to /app/ and chooses nothing", () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const client = fakeClient();
    const { ws, address } = mount(me, client, "/app/otra-empresa");
    expect(ws()).toMatchObject({ organizationId: null, branchId: null, membership: null, businessProfileLoading: false });
    expect(address.replaced).toEqual(["/app/"]);
    expect(client.getBusinessProfile).not.toHaveBeenCalled();
  });

  it("selects organization and branch, replacing the address each time", async () => {
    const me = session([
      membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro", "Norte"]),
      membership("ferreteria-pinos", "Ferretería Los Pinos", ["Matriz"]),
    ]);
    const [rosa, pinos] = me.memberships;
    const { ws, address } = mount(me, fakeClient(), "/app/");
    expect(ws().organizationId).toBeNull();

    act(() => ws().selectOrganization(rosa!.organization.id));
    expect(ws()).toMatchObject({ organizationId: rosa!.organization.id, branchId: null, branch: null });
    act(() => ws().selectBranch(rosa!.branches[1]!.id));
    expect(ws().branch).toBe(rosa!.branches[1]);
    act(() => ws().selectBranch(pinos!.branches[0]!.id));
    expect(ws().branch).toBe(rosa!.branches[1]);

    act(() => ws().selectOrganization(pinos!.organization.id));
    expect(ws().branch).toBe(pinos!.branches[0]);
    expect(address.replaced).toEqual(["/app/abarrotes-rosa", "/app/ferreteria-pinos"]);
    expect(remembered(me.user.id)).toEqual({ organizationId: pinos!.organization.id, branchId: pinos!.branches[0]!.id });
    await waitFor(() => expect(ws().businessProfileLoading).toBe(false));
  });

  it("clear forgets the choice and the remembered key", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const { ws, address } = mount(me, fakeClient());
    await waitFor(() => expect(ws().businessProfileLoading).toBe(false));
    act(() => ws().clear());
    expect(ws()).toMatchObject({ organizationId: null, branchId: null, businessProfile: null });
    expect(localStorage.getItem(`veskar.workspace.${me.user.id}`)).toBeNull();
    expect(address.pathname()).toBe("/app/");
  });

  it("ignores a profile reply that arrives after another organization was chosen", async () => {
    const me = session([
      membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"]),
      membership("ferreteria-pinos", "Ferretería Los Pinos", ["Matriz"]),
    ]);
    const [rosa, pinos] = me.memberships;
    const client = fakeClient();
    const first = deferred<BusinessProfile>();
    const second = deferred<BusinessProfile>();
    client.getBusinessProfile.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const { ws } = mount(me, client, "/app/abarrotes-rosa");
    act(() => ws().selectOrganization(pinos!.organization.id));
    expect(client.getBusinessProfile.mock.calls).toEqual([[rosa!.organization.id], [pinos!.organization.id]]);

    await act(async () => first.resolve(profileFor(rosa!.organization.id)));
    expect(ws()).toMatchObject({ businessProfile: null, businessProfileLoading: true });
    await act(async () => second.resolve(profileFor(pinos!.organization.id, "hardware")));
    expect(ws()).toMatchObject({ businessProfileLoading: false });
    expect(ws().businessProfile?.profileKey).toBe("hardware");
  });

  it("reports a failed profile load", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const client = fakeClient();
    client.getBusinessProfile.mockRejectedValue(new TypeError("Failed to fetch"));
    const { ws } = mount(me, client);
    await waitFor(() => expect(ws().businessProfileLoading).toBe(false));
    expect(ws()).toMatchObject({ businessProfile: null, businessProfileError: "No fue posible cargar el perfil del negocio." });
  });

  it("saves the profile of the chosen organization and keeps the reply", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const [rosa] = me.memberships;
    const client = fakeClient();
    const saved = profileFor(rosa!.organization.id, "pharmacy");
    client.saveBusinessProfile.mockResolvedValue(saved);
    const { ws } = mount(me, client);
    await waitFor(() => expect(ws().businessProfileLoading).toBe(false));
    let result: BusinessProfile | undefined;
    await act(async () => {
      result = await ws().saveBusinessProfile({ profileKey: "pharmacy" });
    });
    expect(client.saveBusinessProfile).toHaveBeenCalledWith(rosa!.organization.id, { profileKey: "pharmacy" });
    expect(result).toBe(saved);
    expect(ws().businessProfile).toBe(saved);
  });

  it("refuses to save without an organization", async () => {
    const me = session([membership("a", "A", ["Centro"]), membership("b", "B", ["Sur"])]);
    const client = fakeClient();
    const { ws } = mount(me, client, "/app/");
    await expect(ws().saveBusinessProfile({ profileKey: "grocery" })).rejects.toThrow("Selecciona una organización.");
    expect(client.saveBusinessProfile).not.toHaveBeenCalled();
  });

  it("works without storage", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
      removeItem: () => {
        throw new Error("denied");
      },
    };
    const seen: { current: WorkspaceContextValue | null } = { current: null };
    function Probe() {
      seen.current = useWorkspace();
      return null;
    }
    render(
      <WorkspaceProvider session={me} client={fakeClient()} address={fakeAddress("/")} storage={broken}>
        <Probe />
      </WorkspaceProvider>,
    );
    await waitFor(() => expect(seen.current?.businessProfile).not.toBeNull());
    act(() => seen.current?.clear());
    expect(seen.current?.organizationId).toBeNull();
  });
});
