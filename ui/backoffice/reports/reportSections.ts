// Which report sections and reports a person sees, their labels and order, and each
// report's grouping choices and allowed filters.
import type { ReportId } from "../../core/records/reports";
import type { FilterParam } from "./reportQuery";

export type SectionId = "summary" | "sales" | "products" | "inventory" | "customers" | "purchases" | "cash" | "promotions" | "appointments";

interface SectionRule {
  id: SectionId;
  label: string;
  permission: string;
  features: readonly string[];
  reports: readonly ReportId[];
  module: string | null;
}

const SECTIONS: readonly SectionRule[] = [
  { id: "summary", label: "Resumen", permission: "reports.view", features: [], reports: ["summary"], module: null },
  { id: "sales", label: "Ventas", permission: "reports.sales", features: ["pos"], reports: ["sales"], module: "pos" },
  {
    id: "products",
    label: "Productos",
    permission: "reports.sales",
    features: ["products"],
    reports: ["products", "slow_moving"],
    module: "products",
  },
  {
    id: "inventory",
    label: "Inventario",
    permission: "reports.inventory",
    features: ["inventory"],
    reports: ["inventory", "lots"],
    module: "inventory",
  },
  {
    id: "customers",
    label: "Clientes",
    permission: "reports.customers",
    features: ["customers"],
    reports: ["customers", "credit"],
    module: "customers",
  },
  {
    id: "purchases",
    label: "Compras / Proveedores",
    permission: "reports.purchases",
    features: ["purchases", "suppliers"],
    reports: ["purchases", "payables"],
    module: "purchases",
  },
  { id: "cash", label: "Caja", permission: "reports.financial", features: ["cash"], reports: ["cash"], module: "cash" },
  {
    id: "promotions",
    label: "Promociones / Mayoreo",
    permission: "reports.sales",
    features: ["promotions", "pricing_rules"],
    reports: ["promotions", "pricing"],
    module: "promotions",
  },
  {
    id: "appointments",
    label: "Citas / Servicios",
    permission: "reports.appointments",
    features: ["appointments"],
    reports: ["appointments", "providers"],
    module: "appointments",
  },
];

export const REPORT_LABELS: Record<ReportId, string> = {
  summary: "Resumen",
  sales: "Ventas",
  products: "Productos y variantes",
  slow_moving: "Movimiento de existencias",
  inventory: "Stock y valuación",
  lots: "Lotes y caducidad",
  customers: "Actividad comercial",
  credit: "Crédito y movimientos",
  purchases: "Compras y proveedores",
  payables: "Cuentas por pagar",
  cash: "Sesiones de caja",
  promotions: "Promociones",
  pricing: "Precios automáticos / Mayoreo",
  appointments: "Citas y servicios",
  providers: "Profesionales",
};

const REPORT_RULES: Record<ReportId, { permissions: readonly string[]; feature?: string }> = {
  summary: { permissions: ["reports.sales"] },
  sales: { permissions: ["reports.sales"] },
  products: { permissions: ["reports.sales"] },
  promotions: { permissions: ["reports.sales"], feature: "promotions" },
  pricing: { permissions: ["reports.sales"], feature: "pricing_rules" },
  inventory: { permissions: ["reports.inventory"] },
  lots: { permissions: ["reports.inventory"], feature: "advanced_inventory" },
  slow_moving: { permissions: ["reports.inventory", "reports.sales"] },
  customers: { permissions: ["reports.customers"] },
  credit: { permissions: ["reports.customers", "reports.financial", "customer_credit.view"], feature: "customer_credit" },
  purchases: { permissions: ["reports.purchases", "costs.view"] },
  payables: { permissions: ["reports.purchases", "reports.financial", "accounts_payable.view"], feature: "payables" },
  cash: { permissions: ["reports.financial", "cash.view"] },
  appointments: { permissions: ["reports.appointments"] },
  providers: { permissions: ["reports.appointments"] },
};

export interface Terms {
  /** Plural terms of the business ("Clientes", "Ventas", "Citas", "Servicios"). */
  customers: string;
  sales: string;
  appointments: string;
  services: string;
}

export interface VisibleSection {
  id: SectionId;
  label: string;
  reports: ReportId[];
  module: string | null;
}

/** The sections in order; empty without `reports.view`. */
export function visibleSections(permissions: readonly string[], features: readonly string[], terms: Terms): VisibleSection[] {
  const held = new Set(permissions);
  if (!held.has("reports.view")) return [];
  const enabled = new Set(features);
  const visible: VisibleSection[] = [];
  for (const section of SECTIONS) {
    if (!held.has(section.permission)) continue;
    if (section.features.length > 0 && !section.features.some((f) => enabled.has(f))) continue;
    const reports = section.reports.filter((id) => {
      const rule = REPORT_RULES[id];
      return (!rule.feature || enabled.has(rule.feature)) && rule.permissions.every((p) => held.has(p));
    });
    if (reports.length === 0) continue;
    const label =
      section.id === "customers"
        ? terms.customers
        : section.id === "sales"
          ? terms.sales
          : section.id === "appointments"
            ? `${terms.appointments} / ${terms.services}`
            : section.label;
    visible.push({ id: section.id, label, reports, module: section.module });
  }
  const position = (s: VisibleSection) => {
    const rule = SECTIONS.find((r) => r.id === s.id);
    const places = (rule?.features ?? []).map((f) => features.indexOf(f)).filter((i) => i >= 0);
    return places.length ? Math.min(...places) : Number.MAX_SAFE_INTEGER;
  };
  const summary = visible.filter((s) => s.id === "summary");
  const rest = visible.filter((s) => s.id !== "summary").sort((a, b) => position(a) - position(b));
  return [...summary, ...rest];
}

export const GROUPINGS: Partial<Record<ReportId, readonly { id: string; label: string }[]>> = {
  sales: [
    { id: "day", label: "Día" },
    { id: "hour", label: "Hora" },
    { id: "branch", label: "Sucursal" },
    { id: "cashier", label: "Cajero" },
    { id: "payment_method", label: "Método de pago" },
  ],
  products: [
    { id: "variant", label: "Combinación" },
    { id: "product", label: "Producto" },
    { id: "category", label: "Categoría" },
    { id: "brand", label: "Marca" },
  ],
  purchases: [
    { id: "supplier", label: "Proveedor" },
    { id: "product", label: "Producto" },
  ],
  appointments: [
    { id: "provider", label: "Profesional" },
    { id: "service", label: "Servicio" },
    { id: "status", label: "Estado" },
    { id: "day", label: "Día" },
    { id: "hour", label: "Hora" },
  ],
  providers: [{ id: "provider", label: "Profesional" }],
  pricing: [
    { id: "rule", label: "Regla aplicada" },
    { id: "price_list", label: "Lista de precios" },
  ],
};

const SALES_LIKE: readonly FilterParam[] = [
  "warehouseId",
  "categoryId",
  "brandId",
  "productId",
  "productVariantId",
  "cashRegisterId",
  "userId",
  "providerId",
  "customerId",
  "serviceId",
  "paymentMethod",
];
const STOCK: readonly FilterParam[] = ["warehouseId", "categoryId", "brandId", "productId", "productVariantId"];

export const ALLOWED_FILTERS: Record<ReportId, readonly FilterParam[]> = {
  summary: [],
  sales: SALES_LIKE,
  products: SALES_LIKE,
  promotions: SALES_LIKE,
  pricing: SALES_LIKE,
  customers: SALES_LIKE,
  inventory: STOCK,
  lots: STOCK,
  slow_moving: STOCK,
  credit: ["customerId", "userId", "paymentMethod"],
  purchases: [...STOCK, "supplierId", "userId", "paymentMethod"],
  payables: [...STOCK, "supplierId", "userId", "paymentMethod"],
  cash: ["cashRegisterId", "userId"],
  appointments: [
    "providerId",
    "customerId",
    "serviceId",
    "userId",
    "paymentMethod",
    "categoryId",
    "brandId",
    "productId",
    "productVariantId",
  ],
  providers: ["providerId", "customerId", "serviceId", "userId", "paymentMethod", "categoryId", "brandId", "productId", "productVariantId"],
};

export const FILTER_DIMENSIONS: Record<FilterParam, { dimension: string | null; label: string }> = {
  warehouseId: { dimension: "warehouse", label: "Almacén" },
  cashRegisterId: { dimension: "cashRegister", label: "Caja registradora" },
  userId: { dimension: "user", label: "Usuario" },
  providerId: { dimension: "provider", label: "Profesional" },
  customerId: { dimension: "customer", label: "Cliente" },
  categoryId: { dimension: "category", label: "Categoría" },
  brandId: { dimension: "brand", label: "Marca" },
  productId: { dimension: "product", label: "Producto" },
  productVariantId: { dimension: "productVariant", label: "Combinación" },
  serviceId: { dimension: "service", label: "Servicio" },
  supplierId: { dimension: "supplier", label: "Proveedor" },
  paymentMethod: { dimension: null, label: "Método de pago" },
};

export const EMPTY_TABLES: Partial<Record<ReportId, [string, string]>> = {
  sales: ["No hubo ventas en este periodo", "Cambia el rango o ajusta los filtros para consultar otra ventana."],
  products: ["No hubo productos vendidos en este periodo", "Cambia el rango o revisa los filtros aplicados."],
  slow_moving: ["No hay movimiento de existencias en este periodo", "Amplía el rango para identificar productos de baja rotación."],
  inventory: ["No hay existencias para estos filtros", "Ajusta almacén, producto o categoría para continuar."],
  lots: ["No hay lotes para estos filtros", "Cambia el rango o revisa el almacén seleccionado."],
  customers: ["No hubo actividad de clientes en este periodo", "Cambia el rango o ajusta los filtros."],
  credit: ["No hubo movimientos de crédito en este periodo", "Cambia el rango o consulta otra cuenta de cliente."],
  appointments: ["No hubo citas en este periodo", "Cambia el rango o los filtros para consultar otra ventana."],
  providers: ["No hubo actividad de profesionales en este periodo", "Cambia el rango o consulta otra ventana de operación."],
  purchases: ["No hubo compras en este periodo", "Cambia el rango o ajusta los filtros."],
  payables: ["No hay cuentas por pagar para estos filtros", "Cambia el rango o revisa el estado de las cuentas."],
  cash: ["No hubo sesiones de caja para este periodo", "Cambia el rango o revisa la caja seleccionada."],
  promotions: ["No hubo promociones aplicadas en este periodo", "Cambia el rango o revisa la actividad comercial."],
  pricing: ["No hubo ventas con precio automático en este periodo", "Cambia el rango o revisa las reglas de precio activas."],
};

export function emptyTableText(report: ReportId): [string, string] {
  return EMPTY_TABLES[report] ?? ["No hay resultados para este periodo", "Ajusta el rango o elimina filtros para consultar otra ventana."];
}
