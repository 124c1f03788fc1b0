import { describe, expect, it } from "vitest";
import { parseBusinessProfile } from "../../core/records/businessProfile";
import { businessProfile } from "../../test/recordFixtures";
import { homeCan, NAV } from "./homeTestSupport";
import { attentionEntries, firstSteps, greeting, shortcuts, someQuantityPositive, UNKNOWN_FACTS, type FirstUseFacts } from "./homeRules";

const facts = (given: Partial<FirstUseFacts>): FirstUseFacts => ({ ...UNKNOWN_FACTS, ...given });
const OWNER = ["products.manage", "inventory.adjust", "inventory.view", "sales.view", "providers.manage", "appointments.manage"];

describe("first steps", () => {
  it.each([
    {
      name: "a new shop sees all three, each leading somewhere",
      can: homeCan(OWNER),
      facts: facts({ products: false, stock: false, sales: false }),
      steps: [
        ["Agrega tu primer producto", false, "products:new"],
        ["Registra stock", false, "inventory"],
        ["Realiza tu primera venta", false, "pos"],
      ],
    },
    {
      name: "products and sales both there: nothing to guide",
      can: homeCan(OWNER),
      facts: facts({ products: true, stock: false, sales: true }),
      steps: [],
    },
    {
      name: "an unknown fact drops its step; without the right to manage products the step asks for access",
      can: homeCan(["inventory.view"]),
      facts: facts({ products: false, stock: null, sales: true }),
      steps: [
        ["Pide acceso para agregar productos", false, null],
        ["Realiza tu primera venta", true, "pos"],
      ],
    },
    {
      name: "stock without the inventory module leads to the catalog",
      can: homeCan(OWNER, "grocery", ["pos", "products"]),
      facts: facts({ products: true, stock: false, sales: false }),
      steps: [
        ["Agrega tu primer producto", true, "products:new"],
        ["Registra stock", false, "products"],
        ["Realiza tu primera venta", false, "pos"],
      ],
    },
    {
      name: "a salon is guided to services, hours and a first appointment",
      can: homeCan(["providers.manage"], "beauty"),
      facts: facts({ services: true, availability: false, appointments: false }),
      steps: [
        ["Agrega tu primer servicio", true, null],
        ["Habilita citas y configura tus horarios", false, "appointments"],
        ["Agenda tu primera cita", false, null],
      ],
    },
    {
      name: "every step done: the panel is not shown",
      can: homeCan(OWNER, "beauty"),
      facts: facts({ services: true, availability: true, appointments: true }),
      steps: [],
    },
  ])("$name", ({ can, facts: given, steps }) => {
    expect(firstSteps(given, can).map((step) => [step.label, step.done, step.target])).toEqual(steps);
  });
});

describe("greeting, shortcuts and stock", () => {
  it.each([
    [0, "Buenos días"],
    [11, "Buenos días"],
    [12, "Buenas tardes"],
    [18, "Buenas tardes"],
    [19, "Buenas noches"],
  ])("at %i h: %s", (hour, text) => expect(greeting(hour)).toBe(text));

  it("orders the shortcuts by business kind and calls the inventory 'Stock'", () => {
    const list = homeCan([]).inList;
    expect(list("pos")).toBe(true);
    const navigation = parseBusinessProfile(
      businessProfile({
        navigation: (["cash", "inventory", "pos", "appointments"] as const).map((id, order) => ({
          id,
          featureKey: id,
          label: NAV[id],
          requiredPermission: "x",
          order,
        })),
      }),
    ).navigation;
    expect(shortcuts(navigation, false).map((s) => s.label)).toEqual(["Venta", "Stock", "Caja"]);
    expect(shortcuts(navigation, true).map((s) => s.label)).toEqual(["Citas", "Caja", "Venta"]);
  });

  it.each([
    [[{ quantity: "0.0000" }, { quantity: "3.5000" }], true],
    [[{ quantity: "+2" }], true],
    [[{ quantity: "0" }, { quantity: "-4" }, { quantity: "00.000" }], false],
    [[{ quantity: "1e3" }, { other: "5" }], false],
  ])("stock rows %j → has stock %s", (rows, expected) => expect(someQuantityPositive(rows)).toBe(expected));
});

describe("attention", () => {
  it("lists stock, orders and the cash state in that order", () => {
    expect(attentionEntries(true, true, { state: "done", openRegister: "Caja 1" }).map((e) => [e.title, e.text, e.target])).toEqual([
      ["Existencias por revisar", "Consulta los productos con stock bajo en tu sucursal.", "products"],
      ["Pedidos por recibir", "Revisa las compras pendientes de tu sucursal.", "purchases"],
      ["Caja abierta", "Caja 1", "cash"],
    ]);
    expect(attentionEntries(false, null, { state: "done", openRegister: null })[0]?.title).toBe("La caja aún no está abierta");
    expect(attentionEntries(null, null, { state: "failed" })[0]?.retry).toBe(true);
    expect(attentionEntries(null, null, { state: "pending" })).toEqual([]);
  });
});
