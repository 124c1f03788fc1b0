import { describe, expect, it } from "vitest";
import type { KeptSale } from "../../core/offline/keptSales";
import { ids } from "../../test/recordFixtures";
import { KEPT_TEXT, reasonProblem, rechargeCheck } from "./keptSalesView";

const line = { variantId: ids.variant, priceMode: "retail" as const, presentationId: null, quantity: "1.0000" };
const shown = { variantId: ids.variant, productName: "Refresco", variantName: "Lata", code: "7501", unitName: "Pieza" };

function kept(overrides: Partial<KeptSale> = {}): KeptSale {
  return {
    id: "kept-1",
    organizationId: ids.org,
    branchId: ids.branch,
    registerId: ids.register,
    state: "conflict",
    createdAt: "2026-01-31T10:00:00.000Z",
    updatedAt: "2026-01-31T10:00:00.000Z",
    attemptCount: 1,
    sale: {
      branchId: ids.branch,
      warehouseId: ids.warehouse,
      registerId: ids.register,
      priceListId: ids.priceList,
      lines: [line],
      payments: [{ method: "cash", amount: "18.00" }],
    },
    described: [shown],
    total: "18.0000",
    message: "Sin existencias.",
    refusal: { status: 409, code: null },
    nextRetryAt: null,
    settlement: null,
    ...overrides,
  };
}

describe("charging a kept sale again", () => {
  it.each<[string, Partial<KeptSale>, string, string | null]>([
    ["a readable, described sale of this branch", {}, ids.branch, null],
    ["an unreadable sale", { sale: null }, ids.branch, KEPT_TEXT.unreadable],
    ["a sale of another organization", { organizationId: "org-2" }, ids.branch, KEPT_TEXT.otherWorkspace],
    ["a sale of another branch", {}, "branch-2", KEPT_TEXT.otherWorkspace],
    ["a sale whose lines were not described", { described: [] }, ids.branch, KEPT_TEXT.undescribed],
  ])("%s", (_, overrides, branchId, reason) => {
    const check = rechargeCheck(kept(overrides), ids.org, branchId);
    expect(check.ok ? null : check.reason).toBe(reason);
  });

  it.each<[string, string | null]>([
    ["", KEPT_TEXT.reasonRequired],
    ["   ", KEPT_TEXT.reasonRequired],
    ["x".repeat(241), KEPT_TEXT.reasonTooLong],
    ["  Se devolvió el efectivo ", null],
  ])("a discard reason %j", (reason, problem) => {
    expect(reasonProblem(reason)).toBe(problem);
  });
});
