import { describe, expect, it } from "vitest";
import { emptyText, movementRow, NO_FILTERS, offeredKinds, queryRequest, visibleRows, type QueryRow } from "./queryKinds";

describe("query requests", () => {
  const filters = { search: "  ana ", from: "2026-12-01", to: "2026-12-14", status: "completed" };
  it.each([
    [
      "sales",
      filters,
      { limit: 50, branchId: "b1", search: "ana", from: "2026-12-01", to: "2026-12-14T23:59:59.999Z", status: "completed" },
    ],
    ["sales", NO_FILTERS, { limit: 50, branchId: "b1" }],
    ["purchases", { ...filters, status: "ordered" }, { limit: 50, branchId: "b1", status: "ordered" }],
    ["inventory", filters, { limit: 50, branchId: "b1", from: "2026-12-01", to: "2026-12-14T23:59:59.999Z" }],
    ["cash", { ...filters, status: "open" }, { limit: 50, branchId: "b1", status: "open" }],
    ["cash", { ...filters, status: "held" }, { limit: 50, branchId: "b1" }],
  ] as const)("%s with %j", (kind, given, request) => {
    expect(queryRequest(kind, given, "b1")).toEqual(request);
  });

  it("offers the kinds the permissions allow, in the table's order", () => {
    expect(offeredKinds(["cash.view", "sales.view"])).toEqual(["sales", "cash"]);
    expect(offeredKinds([])).toEqual([]);
  });
});

describe("on-screen filtering", () => {
  const row = (over: Partial<QueryRow>): QueryRow => ({
    id: "r",
    date: "2026-12-10T15:00:00Z",
    reference: "OC-1",
    subject: "Distribuidora Ñandú",
    amount: "10",
    status: "ordered",
    branchId: "b1",
    ...over,
  });

  it.each([
    ["a purchase of another branch is hidden", "purchases", row({ branchId: "b2" }), NO_FILTERS, false],
    ["search matches reference or subject, ignoring case (ñ included)", "purchases", row({}), { ...NO_FILTERS, search: "ÑANDÚ" }, true],
    ["search that matches nothing", "cash", row({}), { ...NO_FILTERS, search: "zzz" }, false],
    ["sales are searched by the service, not again here", "sales", row({}), { ...NO_FILTERS, search: "zzz" }, true],
    ["a date before Desde", "inventory", row({}), { ...NO_FILTERS, from: "2026-12-11" }, false],
    ["the last day of Hasta is included", "inventory", row({}), { ...NO_FILTERS, to: "2026-12-10" }, true],
    ["purchases keep the chosen status only", "purchases", row({}), { ...NO_FILTERS, status: "received" }, false],
  ] as const)("%s", (_name, kind, given, filters, kept) => {
    expect(visibleRows(kind, [given], filters, "b1")).toHaveLength(kept ? 1 : 0);
  });

  it("labels a movement by its reference type, else its reason", () => {
    const moved = movementRow(
      {
        id: "m",
        referenceType: null,
        reasonCode: "damage",
        productName: "Leche",
        variantTitle: "1 L",
        quantityDelta: "-2.0000",
        warehouseName: "Principal",
      },
      0,
    );
    expect([moved.reference, moved.subject, moved.amount, moved.status]).toEqual(["Daño o merma", "Leche · 1 L", "-2.0000", "Principal"]);
    expect(movementRow({ referenceType: "transfer" }, 3).reference).toBe("Traspaso");
  });

  it("explains an empty list by what was loaded", () => {
    expect(emptyText(true, 50, true)).toEqual({
      title: "Sin coincidencias",
      text: "No hay coincidencias entre los 50 movimientos cargados. Pulsa Ver más para revisar los siguientes.",
    });
    expect(emptyText(false, 0, false).title).toBe("Aún no hay movimientos");
  });
});
