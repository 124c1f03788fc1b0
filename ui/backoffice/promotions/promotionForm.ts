// The promotion dialog's form: its defaults, reading a stored promotion back,
// the checks made before sending and the body it sends. Start and end are
// typed as local date and time; they travel as ISO instants with the offset.
import { shortDateTime } from "../../core/format/shortDateTime";
import type { PriceTargetType, PriceTermStatus, Promotion, PromotionInput } from "../../core/records/promotions";
import type { PromotionType } from "../../core/records/sales";

export interface TargetChoice {
  targetType: PriceTargetType;
  targetId: string;
  label: string;
}

export interface PromotionForm {
  name: string;
  status: PriceTermStatus;
  description: string;
  type: PromotionType;
  percentageOff: string;
  fixedAmount: string;
  quantityRequired: string;
  quantityPrice: string;
  buyQuantity: string;
  payQuantity: string;
  minimumQuantity: string;
  minimumAmount: string;
  /** "YYYY-MM-DDTHH:MM" in local time, or empty. */
  startsLocal: string;
  endsLocal: string;
  /** The stored instants, sent back unchanged while their local text is untouched. */
  storedStartsAt: string | null;
  storedEndsAt: string | null;
  priority: string;
  stackable: boolean;
  targets: TargetChoice[];
}

export const TYPE_LABELS: Record<PromotionType, string> = {
  percentage_discount: "Porcentaje",
  fixed_discount: "Importe fijo",
  quantity_price: "Precio por cantidad",
  buy_x_get_y: "Lleva X, paga Y",
};

export const STATUS_LABELS: Record<PriceTermStatus, string> = {
  active: "Activa",
  inactive: "Inactiva",
  archived: "Archivada",
};

export const TARGET_LABELS: Record<PriceTargetType, string> = {
  product: "Producto",
  variant: "Variante",
  category: "Categoría",
  brand: "Marca",
};

export function newPromotionForm(): PromotionForm {
  return {
    name: "",
    status: "active",
    description: "",
    type: "percentage_discount",
    percentageOff: "10",
    fixedAmount: "50",
    quantityRequired: "3",
    quantityPrice: "250",
    buyQuantity: "2",
    payQuantity: "1",
    minimumQuantity: "",
    minimumAmount: "",
    startsLocal: "",
    endsLocal: "",
    storedStartsAt: null,
    storedEndsAt: null,
    priority: "0",
    stackable: false,
    targets: [],
  };
}

/** Minutes east of UTC that local time keeps at a local wall-clock time (given as if it were UTC). */
export type LocalOffset = (wallAsUtcMillis: number) => number;

export const browserOffset: LocalOffset = (wall) => {
  const d = new Date(wall);
  return -new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), d.getUTCHours(), d.getUTCMinutes()).getTimezoneOffset();
};

const pad = (n: number) => String(Math.abs(n)).padStart(2, "0");
const LOCAL_PATTERN = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/;

/** "2026-03-01T10:00" → "2026-03-01T10:00:00-06:00"; null when blank or malformed. */
export function localInputToIso(local: string, offsetOf: LocalOffset = browserOffset): string | null {
  const m = LOCAL_PATTERN.exec(local.trim());
  if (!m) return null;
  const wall = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4]), Number(m[5]));
  if (Number.isNaN(wall)) return null;
  const offset = offsetOf(wall);
  const sign = offset < 0 ? "-" : "+";
  return `${m[1]}-${m[2]}-${m[3]}T${m[4]}:${m[5]}:00${sign}${pad(Math.trunc(offset / 60))}:${pad(offset % 60)}`;
}

/** An ISO instant as the local input shows it ("YYYY-MM-DDTHH:MM"). */
export function isoToLocalInput(
  iso: string | null,
  offsetAt: (instant: number) => number = (t) => -new Date(t).getTimezoneOffset(),
): string {
  if (!iso) return "";
  const instant = Date.parse(iso);
  if (Number.isNaN(instant)) return "";
  const local = new Date(instant + offsetAt(instant) * 60000);
  return `${local.getUTCFullYear()}-${pad(local.getUTCMonth() + 1)}-${pad(local.getUTCDate())}T${pad(local.getUTCHours())}:${pad(local.getUTCMinutes())}`;
}

export function formFromPromotion(p: Promotion, offsetAt?: (instant: number) => number): PromotionForm {
  const base = newPromotionForm();
  return {
    ...base,
    name: p.name,
    status: p.status,
    description: p.description ?? "",
    type: p.type,
    percentageOff: p.percentageOff ? shortNumber(p.percentageOff) : base.percentageOff,
    fixedAmount: p.fixedAmount ? shortNumber(p.fixedAmount) : base.fixedAmount,
    quantityRequired: p.quantityRequired !== null ? String(p.quantityRequired) : base.quantityRequired,
    quantityPrice: p.quantityPrice ? shortNumber(p.quantityPrice) : base.quantityPrice,
    buyQuantity: p.buyQuantity !== null ? String(p.buyQuantity) : base.buyQuantity,
    payQuantity: p.payQuantity !== null ? String(p.payQuantity) : base.payQuantity,
    minimumQuantity: p.minimumQuantity ? shortNumber(p.minimumQuantity) : "",
    minimumAmount: p.minimumAmount ? shortNumber(p.minimumAmount) : "",
    startsLocal: isoToLocalInput(p.startsAt, offsetAt),
    endsLocal: isoToLocalInput(p.endsAt, offsetAt),
    storedStartsAt: p.startsAt,
    storedEndsAt: p.endsAt,
    priority: String(p.priority),
    stackable: p.stackable,
    targets: p.targets.map((t) => ({ targetType: t.targetType, targetId: t.targetId, label: t.targetName })),
  };
}

/** 10.5000 → "10.5", 4.0000 → "4". */
export function shortNumber(text: string): string {
  return text.includes(".") ? text.replace(/0+$/, "").replace(/\.$/, "") : text;
}

const DECIMAL = /^\d{1,14}(\.\d{1,4})?$/;
const isPositive = (text: string) => DECIMAL.test(text.trim()) && /[1-9]/.test(text);
const optionalDecimal = (text: string) => (text.trim() === "" ? null : text.trim());
const count = (text: string) => (/^\d+$/.test(text.trim()) ? Number(text.trim()) : null);

function instantOf(local: string, stored: string | null, offsetOf: LocalOffset, offsetAt?: (instant: number) => number): string | null {
  if (local.trim() === "") return null;
  // Untouched dates keep the very instant that was stored.
  if (stored && isoToLocalInput(stored, offsetAt) === local) return stored;
  return localInputToIso(local, offsetOf);
}

export interface Clocks {
  offsetOf?: LocalOffset;
  offsetAt?: (instant: number) => number;
}

/** The body to send: only the chosen type's benefit, empty minimums and dates as null. */
export function promotionBody(form: PromotionForm, clocks: Clocks = {}): PromotionInput {
  const offsetOf = clocks.offsetOf ?? browserOffset;
  const t = form.type;
  return {
    name: form.name.trim(),
    description: form.description.trim() === "" ? null : form.description.trim(),
    status: form.status,
    type: t,
    priority: Number(form.priority.trim() || "0"),
    stackable: form.stackable,
    percentageOff: t === "percentage_discount" ? optionalDecimal(form.percentageOff) : null,
    fixedAmount: t === "fixed_discount" ? optionalDecimal(form.fixedAmount) : null,
    quantityRequired: t === "quantity_price" ? count(form.quantityRequired) : null,
    quantityPrice: t === "quantity_price" ? optionalDecimal(form.quantityPrice) : null,
    buyQuantity: t === "buy_x_get_y" ? count(form.buyQuantity) : null,
    payQuantity: t === "buy_x_get_y" ? count(form.payQuantity) : null,
    minimumQuantity: optionalDecimal(form.minimumQuantity),
    minimumAmount: optionalDecimal(form.minimumAmount),
    startsAt: instantOf(form.startsLocal, form.storedStartsAt, offsetOf, clocks.offsetAt),
    endsAt: instantOf(form.endsLocal, form.storedEndsAt, offsetOf, clocks.offsetAt),
    targets: form.targets.map(({ targetType, targetId }) => ({ targetType, targetId })),
  };
}

/** The service's rules, checked before sending; the dates are compared as instants, not as texts. */
export function promotionProblems(body: PromotionInput): string[] {
  const problems: string[] = [];
  if (body.startsAt && body.endsAt && Date.parse(body.startsAt) >= Date.parse(body.endsAt))
    problems.push("La fecha final debe ser posterior a la inicial.");
  if (body.minimumQuantity && !isPositive(body.minimumQuantity)) problems.push("La cantidad mínima debe ser mayor que cero.");
  if (body.minimumAmount && !isPositive(body.minimumAmount)) problems.push("El importe mínimo debe ser mayor que cero.");
  if (body.type === "percentage_discount") {
    const p = body.percentageOff ?? "";
    if (!isPositive(p) || Number(p) > 100) problems.push("El porcentaje debe ser mayor que 0 y máximo 100.");
  }
  if (body.type === "fixed_discount" && !isPositive(body.fixedAmount ?? "")) problems.push("El descuento fijo debe ser mayor que cero.");
  if (body.type === "quantity_price" && ((body.quantityRequired ?? null) === null || (body.quantityPrice ?? null) === null))
    problems.push("La promoción por cantidad requiere cantidad y precio de paquete.");
  if (
    body.type === "buy_x_get_y" &&
    (typeof body.buyQuantity !== "number" || typeof body.payQuantity !== "number" || body.payQuantity >= body.buyQuantity)
  )
    problems.push("La cantidad pagada debe ser menor que la cantidad llevada.");
  const seen = new Set<string>();
  for (const t of body.targets) {
    const key = `${t.targetType}:${t.targetId}`;
    if (seen.has(key)) {
      problems.push("No repitas el mismo alcance.");
      break;
    }
    seen.add(key);
  }
  return problems;
}

export const canSavePromotion = (form: PromotionForm) => form.name.trim() !== "" && form.targets.length > 0;

/** Adds or removes one target; a target is never listed twice. */
export function toggleTarget(targets: TargetChoice[], choice: TargetChoice): TargetChoice[] {
  const same = (t: TargetChoice) => t.targetType === choice.targetType && t.targetId === choice.targetId;
  return targets.some(same) ? targets.filter((t) => !same(t)) : [...targets, choice];
}

/** "Sin inicio — 01/03/2026, 10:00" in local date and time. */
export function validityText(p: Pick<Promotion, "startsAt" | "endsAt">, format: (iso: string) => string = localDateTime): string {
  return `${p.startsAt ? format(p.startsAt) : "Sin inicio"} — ${p.endsAt ? format(p.endsAt) : "Sin fin"}`;
}

export function localDateTime(iso: string): string {
  return shortDateTime(iso, iso);
}

/** The whole promotion sent back with another status (activate, deactivate, archive). */
export function withStatus(p: Promotion, status: PriceTermStatus): PromotionInput {
  return {
    name: p.name,
    description: p.description,
    status,
    type: p.type,
    priority: p.priority,
    stackable: p.stackable,
    percentageOff: p.percentageOff,
    fixedAmount: p.fixedAmount,
    quantityRequired: p.quantityRequired,
    quantityPrice: p.quantityPrice,
    buyQuantity: p.buyQuantity,
    payQuantity: p.payQuantity,
    minimumQuantity: p.minimumQuantity,
    minimumAmount: p.minimumAmount,
    startsAt: p.startsAt,
    endsAt: p.endsAt,
    targets: p.targets.map(({ targetType, targetId }) => ({ targetType, targetId })),
  };
}
