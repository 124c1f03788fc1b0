import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useEffect, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { parseBusinessProfile, type BusinessProfile, type BusinessType } from "../core/records/businessProfile";
import { businessProfile, ids } from "../test/recordFixtures";
import { AppShell, PENDING_SIGN_OUT_QUESTION, type AppShellProps } from "./AppShell";
import type { ModuleScreenContext, ShellApiClient } from "../core/modules/contract";
import { createModuleRegistry } from "../core/modules/registry";
import { settingsModule } from "./settings/settingsModule";
import { ThemeProvider } from "./theme/ThemeProvider";

const api = {
  getNewsFeed: async () => ({ data: [], unreadCount: 0, nextCursor: null }),
  markNewsSeen: async () => ({ claimed: false }),
  markNewsRead: async () => ({ claimed: false }),
  publicSiteBaseUrl: "https://veskar.mx",
} as unknown as ShellApiClient;

function profile(type: BusinessType, navigation: [string, string, string][]): BusinessProfile {
  return parseBusinessProfile(
    businessProfile({
      profileKey: type,
      navigation: navigation.map(([id, label, requiredPermission], order) => ({ id, label, requiredPermission, featureKey: "pos", order })),
    }),
  );
}

const grocery = profile("grocery", [
  ["pos", "Venta", "sales.create"],
  ["cash", "Caja", "cash.view"],
]);

// A stand-in sale screen: a counter that must survive module changes, and buttons that report work.
function FakeSale({ context }: { context: ModuleScreenContext }) {
  const [lines, setLines] = useState(0);
  return (
    <div>
      <p>{`Líneas: ${lines}`}</p>
      <button type="button" onClick={() => setLines(lines + 1)}>
        Agregar línea
      </button>
      <button type="button" onClick={() => context.reportWork({ pending: true, locked: false })}>
        Venta pendiente
      </button>
      <button type="button" onClick={() => context.reportWork({ pending: true, locked: true })}>
        Cobro en curso
      </button>
    </div>
  );
}

function mount(overrides: Partial<AppShellProps> = {}) {
  const props: AppShellProps = {
    apiClient: api,
    organization: {
      id: ids.org,
      workspaceSlug: "abarrotes",
      displayName: "Abarrotes Rosa",
      status: "active",
      timezone: "America/Mexico_City",
      currency: "MXN",
      countryCode: "MX",
    },
    branch: { id: ids.branch, organizationId: ids.org, name: "Centro", code: "CEN" },
    user: { id: ids.user, email: "rosa@demo.mx", displayName: "Rosa Martínez" },
    permissions: ["sales.create", "cash.view"],
    businessProfile: grocery,
    saveBusinessProfile: vi.fn(),
    runtime: "desktop",
    desktopRelease: null,
    onSignOut: vi.fn(),
    onWorkInProgressChange: vi.fn(),
    registry: createModuleRegistry([
      { id: "sale", opens: ["pos"], keepMounted: true, screen: (context) => <FakeSale context={context} /> },
      settingsModule(null),
    ]),
    ...overrides,
  };
  const view = render(
    <ThemeProvider storage={null}>
      <AppShell {...props} />
    </ThemeProvider>,
  );
  return { props, view };
}

const sidebar = () => within(screen.getByRole("navigation", { name: "Módulos" }));

async function signOutFromMenu() {
  await userEvent.click(screen.getByRole("button", { name: "Opciones de usuario" }));
  await userEvent.click(await screen.findByRole("menuitem", { name: /Cerrar sesión/ }));
}

// A stand-in screen that reads its records on each entry and links to itself, as the assistant links to the catalog.
function FakeCash({ context }: { context: ModuleScreenContext }) {
  const [loads, setLoads] = useState(0);
  const [note, setNote] = useState("");
  useEffect(() => setLoads((n) => n + 1), [context.entry]);
  return (
    <div>
      <p>{`Cargas: ${loads}`}</p>
      <input aria-label="Nota" value={note} onChange={(event) => setNote(event.target.value)} />
      <button type="button" onClick={() => context.onNavigate("cash")}>
        Ver caja
      </button>
    </div>
  );
}

describe("app shell", () => {
  it("a link to the screen on view tells it to read its records again, without losing what was typed", async () => {
    mount({
      registry: createModuleRegistry([
        { id: "sale", opens: ["pos"], keepMounted: true, screen: (context) => <FakeSale context={context} /> },
        { id: "cash", opens: ["cash"], screen: (context) => <FakeCash context={context} /> },
        settingsModule(null),
      ]),
    });
    await userEvent.click(sidebar().getByRole("button", { name: "Caja" }));
    expect(screen.getByText("Cargas: 1")).toBeTruthy();
    await userEvent.type(screen.getByLabelText("Nota"), "faltan monedas");
    await userEvent.click(screen.getByRole("button", { name: "Ver caja" }));
    expect(screen.getByText("Cargas: 2")).toBeTruthy();
    expect(screen.getByLabelText("Nota")).toHaveProperty("value", "faltan monedas");
  });

  it("keeps the sale screen alive across module changes", async () => {
    mount();
    await userEvent.click(sidebar().getByRole("button", { name: "Venta" }));
    await userEvent.click(screen.getByRole("button", { name: "Agregar línea" }));
    await userEvent.click(sidebar().getByRole("button", { name: "Caja" }));
    expect(screen.getByText("Líneas: 1").closest("[hidden]")).not.toBeNull();
    expect(sidebar().getByRole("button", { name: "Caja" }).getAttribute("aria-current")).toBe("page");
    await userEvent.click(sidebar().getByRole("button", { name: "Venta" }));
    expect(screen.getByText("Líneas: 1").closest("[hidden]")).toBeNull();
  });

  it.each([
    ["offered", ["sales.create"], 1],
    ["not offered", ["cash.view"], 0],
  ])("starts the sale's first reads with the shell, before it is opened, when the sale is %s", (_, permissions, times) => {
    const prepare = vi.fn();
    const registry = createModuleRegistry([
      { id: "sale", opens: ["pos"], keepMounted: true, prepare, screen: (context) => <FakeSale context={context} /> },
      settingsModule(null),
    ]);
    mount({ permissions, registry });
    expect(prepare).toHaveBeenCalledTimes(times);
    if (times)
      expect(prepare.mock.calls[0]?.[0]).toMatchObject({ moduleId: "pos", organization: { id: ids.org }, branch: { id: ids.branch } });
    expect(screen.queryByText(/Líneas:/)).toBeNull();
  });

  it("does nothing on navigation or sign-out while an outcome is awaited", async () => {
    const { props } = mount();
    await userEvent.click(sidebar().getByRole("button", { name: "Venta" }));
    await userEvent.click(screen.getByRole("button", { name: "Cobro en curso" }));
    expect(props.onWorkInProgressChange).toHaveBeenLastCalledWith(true, true);
    const cash = sidebar().getByRole("button", { name: "Caja" });
    expect((cash as HTMLButtonElement).disabled).toBe(false);
    await userEvent.click(cash);
    expect(sidebar().getByRole("button", { name: "Venta" }).getAttribute("aria-current")).toBe("page");
    await signOutFromMenu();
    expect(props.onSignOut).not.toHaveBeenCalled();
  });

  it("disables the buttons while locked for direct-navigation types", async () => {
    mount({
      businessProfile: profile("general_retail", [
        ["pos", "Venta", "sales.create"],
        ["cash", "Caja", "cash.view"],
      ]),
    });
    await userEvent.click(sidebar().getByRole("button", { name: "Venta" }));
    await userEvent.click(screen.getByRole("button", { name: "Cobro en curso" }));
    expect((sidebar().getByRole("button", { name: "Caja" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    [false, 0],
    [true, 1],
  ])("asks before signing out over a pending sale (accepted: %s)", async (accepted, calls) => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(accepted);
    const { props } = mount();
    await userEvent.click(sidebar().getByRole("button", { name: "Venta" }));
    await userEvent.click(screen.getByRole("button", { name: "Venta pendiente" }));
    await signOutFromMenu();
    expect(confirm).toHaveBeenCalledWith(PENDING_SIGN_OUT_QUESTION);
    expect(props.onSignOut).toHaveBeenCalledTimes(calls);
    confirm.mockRestore();
  });

  it("signs out without asking when nothing is pending", async () => {
    const confirm = vi.spyOn(window, "confirm");
    const { props } = mount();
    await signOutFromMenu();
    expect(confirm).not.toHaveBeenCalled();
    expect(props.onSignOut).toHaveBeenCalledTimes(1);
    confirm.mockRestore();
  });

  const keptSource = (unsynced: number) => ({
    state: "offline" as const,
    detail: null,
    subscribe: () => () => undefined,
    unsyncedSales: async () => unsynced,
    keptSales: async () => [],
    settleConflict: async () => undefined,
  });

  it.each([
    // unsynced, the button chosen, signed out, review opened
    [0, null, true, false],
    [2, "Cancelar", false, false],
    [1, "Cerrar sesión de todos modos", true, false],
    [2, "Revisar ventas", false, true],
  ] as const)("with %i kept sales, warns before signing out and takes %s", async (unsynced, choice, signedOut, reviewed) => {
    const { props } = mount({ offlineSync: keptSource(unsynced) });
    await signOutFromMenu();
    if (choice !== null) {
      const question = await screen.findByRole("dialog", { name: "Ventas sin sincronizar" });
      expect(question.textContent).toContain(`Hay ${unsynced} venta${unsynced === 1 ? "" : "s"} sin sincronizar en este equipo.`);
      await userEvent.click(within(question).getByRole("button", { name: choice }));
    }
    await vi.waitFor(() => expect(props.onSignOut).toHaveBeenCalledTimes(signedOut ? 1 : 0));
    if (reviewed) expect(await screen.findByRole("dialog", { name: "Ventas guardadas sin conexión" })).toBeTruthy();
    else expect(screen.queryByRole("dialog", { name: "Ventas guardadas sin conexión" })).toBeNull();
  });

  it("asks about the pending sale first, then about the kept ones, and stops at the first refusal", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValueOnce(true);
    const { props } = mount({ offlineSync: keptSource(3) });
    await userEvent.click(sidebar().getByRole("button", { name: "Venta" }));
    await userEvent.click(screen.getByRole("button", { name: "Venta pendiente" }));
    await signOutFromMenu();
    expect(confirm.mock.calls).toEqual([[PENDING_SIGN_OUT_QUESTION]]);
    const question = await screen.findByRole("dialog", { name: "Ventas sin sincronizar" });
    expect(question.textContent).toMatch(/Hay 3 ventas sin sincronizar/);
    await userEvent.click(within(question).getByRole("button", { name: "Cancelar" }));
    expect(props.onSignOut).not.toHaveBeenCalled();
    confirm.mockRestore();
  });

  it("signs out when the offline store cannot be read", async () => {
    const confirm = vi.spyOn(window, "confirm");
    const offlineSync = {
      state: "updated" as const,
      detail: null,
      subscribe: () => () => undefined,
      unsyncedSales: () => Promise.reject(new Error("store closed")),
    };
    const { props } = mount({ offlineSync });
    await signOutFromMenu();
    await vi.waitFor(() => expect(props.onSignOut).toHaveBeenCalledTimes(1));
    expect(confirm).not.toHaveBeenCalled();
    confirm.mockRestore();
  });

  it("reports idle work when it goes away", () => {
    const { props, view } = mount();
    view.unmount();
    expect(props.onWorkInProgressChange).toHaveBeenLastCalledWith(false, false);
  });

  it("follows a new profile at once", () => {
    const { props, view } = mount({ permissions: ["sales.create", "cash.view", "reports.view"] });
    expect(sidebar().queryByRole("button", { name: "Estadísticas" })).toBeNull();
    const withReports = profile("grocery", [
      ["pos", "Venta", "sales.create"],
      ["reports", "Reportes", "reports.view"],
    ]);
    view.rerender(
      <ThemeProvider storage={null}>
        <AppShell {...props} businessProfile={withReports} />
      </ThemeProvider>,
    );
    expect(screen.getByRole("button", { name: "Más" })).toBeTruthy();
    expect(sidebar().queryByRole("button", { name: "Caja" })).toBeNull();
  });

  it("opens settings when no navigation module is allowed", () => {
    mount({
      permissions: [],
      desktopRelease: { getCurrentVersion: async () => "1.0.0", getChannel: () => "beta", checkLatest: async () => ({ available: false }) },
    });
    expect(sidebar().queryByRole("button", { name: "Inicio" })).toBeNull();
    expect(screen.getByRole("heading", { name: "Configuración" })).toBeTruthy();
  });
});
