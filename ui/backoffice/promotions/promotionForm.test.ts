import { describe, expect, it } from "vitest";
import type { Promotion } from "../../core/records/promotions";
import {
  formFromPromotion,
  localInputToIso,
  newPromotionForm,
  promotionBody,
  promotionProblems,
  toggleTarget,
  type PromotionForm,
} from "./promotionForm";

const PRODUCT = { targetType: "product" as const, targetId: "11111111-1111-4111-8111-111111111111", label: "Palomitas" };
const mexicoCity = () => -360;
const clocks = { offsetOf: mexicoCity, offsetAt: mexicoCity };

const form = (change: Partial<PromotionForm>): PromotionForm => ({ ...newPromotionForm(), name: " 3 × 2 ", targets: [PRODUCT], ...change });

describe("local date and time to an ISO instant with the offset", () => {
  it.each([
    ["2026-03-01T10:00", -360, "2026-03-01T10:00:00-06:00"],
    ["2026-07-01T08:05", -420, "2026-07-01T08:05:00-07:00"],
    ["2026-07-01T08:05", 330, "2026-07-01T08:05:00+05:30"],
    ["2026-07-01T08:05", 0, "2026-07-01T08:05:00+00:00"],
    ["", -360, null],
    ["2026-07-01", -360, null],
  ])("%s at %i minutes → %s", (local, offset, iso) => {
    expect(localInputToIso(local, () => offset)).toBe(iso);
  });
});

describe("the body sent for each type", () => {
  it.each([
    ["percentage_discount", { percentageOff: "15" }, { percentageOff: "15", fixedAmount: null, quantityRequired: null, buyQuantity: null }],
    ["fixed_discount", { fixedAmount: "50" }, { percentageOff: null, fixedAmount: "50", quantityPrice: null }],
    ["quantity_price", { quantityRequired: "3", quantityPrice: "25" }, { quantityRequired: 3, quantityPrice: "25", percentageOff: null }],
    ["buy_x_get_y", { buyQuantity: "3", payQuantity: "2" }, { buyQuantity: 3, payQuantity: 2, quantityRequired: null, fixedAmount: null }],
  ] as const)("%s sends only its own benefit", (type, change, expected) => {
    const body = promotionBody(form({ type, ...change }), clocks);
    expect(body).toMatchObject({
      name: "3 × 2",
      type,
      description: null,
      minimumQuantity: null,
      startsAt: null,
      endsAt: null,
      ...expected,
    });
    expect(body.targets).toEqual([{ targetType: "product", targetId: PRODUCT.targetId }]);
  });
});

describe("rules checked before sending", () => {
  it.each([
    [
      "end a minute before start",
      { type: "buy_x_get_y" },
      "2026-01-01T10:00",
      "2026-01-01T09:59",
      "La fecha final debe ser posterior a la inicial.",
    ],
    ["start equal to end", {}, "2026-01-01T10:00", "2026-01-01T10:00", "La fecha final debe ser posterior a la inicial."],
    ["percent of 100.0001", { percentageOff: "100.0001" }, "", "", "El porcentaje debe ser mayor que 0 y máximo 100."],
    ["zero minimum quantity", { minimumQuantity: "0" }, "", "", "La cantidad mínima debe ser mayor que cero."],
    ["zero minimum amount", { minimumAmount: "0.00" }, "", "", "El importe mínimo debe ser mayor que cero."],
    ["zero fixed discount", { type: "fixed_discount", fixedAmount: "0" }, "", "", "El descuento fijo debe ser mayor que cero."],
    [
      "package without a price",
      { type: "quantity_price", quantityPrice: "" },
      "",
      "",
      "La promoción por cantidad requiere cantidad y precio de paquete.",
    ],
    [
      "paying what is taken",
      { type: "buy_x_get_y", buyQuantity: "2", payQuantity: "2" },
      "",
      "",
      "La cantidad pagada debe ser menor que la cantidad llevada.",
    ],
  ] as const)("%s", (_name, change, starts, ends, message) => {
    const body = promotionBody(form({ ...change, startsLocal: starts, endsLocal: ends }), clocks);
    expect(promotionProblems(body)).toEqual([message]);
  });

  it("compares instants, not the texts sent", () => {
    const base = promotionBody(form({}), clocks);
    // The start's text sorts before the end's, yet it is four hours later.
    expect(promotionProblems({ ...base, startsAt: "2026-01-01T10:00:00-06:00", endsAt: "2026-01-01T12:00:00.000Z" })).toEqual([
      "La fecha final debe ser posterior a la inicial.",
    ]);
    expect(promotionProblems({ ...base, startsAt: "2026-01-01T13:00:00+02:00", endsAt: "2026-01-01T12:00:00.000Z" })).toEqual([]);
    expect(promotionProblems({ ...base, percentageOff: "100" })).toEqual([]);
  });

  it("refuses the same target twice and the dialog never adds it twice", () => {
    const twice = toggleTarget(toggleTarget([PRODUCT], { ...PRODUCT }), PRODUCT);
    expect(twice).toEqual([PRODUCT]);
    const body = promotionBody(form({}), clocks);
    expect(promotionProblems({ ...body, targets: [body.targets[0]!, body.targets[0]!] })).toEqual(["No repitas el mismo alcance."]);
  });
});

describe("editing a stored promotion", () => {
  const stored: Promotion = {
    id: "22222222-2222-4222-8222-222222222222",
    organizationId: "33333333-3333-4333-8333-333333333333",
    name: "Yogurt 3 × 2",
    description: null,
    status: "active",
    type: "buy_x_get_y",
    priority: 5,
    stackable: true,
    percentageOff: null,
    fixedAmount: null,
    quantityRequired: null,
    quantityPrice: null,
    buyQuantity: 3,
    payQuantity: 2,
    minimumQuantity: "2.5000",
    minimumAmount: null,
    startsAt: "2026-03-01T06:00:00.123Z",
    endsAt: "2026-03-02T12:00:00.000Z",
    targets: [{ id: "44444444-4444-4444-8444-444444444444", targetType: "product", targetId: PRODUCT.targetId, targetName: "Palomitas" }],
    explanation: "Lleva 3 y paga 2.",
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
  };

  it("shows local times and keeps the same instants when the dates are untouched", () => {
    const f = formFromPromotion(stored, mexicoCity);
    expect(f).toMatchObject({ startsLocal: "2026-03-01T00:00", endsLocal: "2026-03-02T06:00", minimumQuantity: "2.5", priority: "5" });
    const body = promotionBody(f, clocks);
    expect(body.startsAt).toBe(stored.startsAt);
    expect(body.endsAt).toBe(stored.endsAt);
    expect(promotionBody({ ...f, endsLocal: "2026-03-03T06:00" }, clocks).endsAt).toBe("2026-03-03T06:00:00-06:00");
  });
});
