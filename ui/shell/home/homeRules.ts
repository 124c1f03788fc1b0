// The home panel's pure rules: first steps, greeting, shortcuts and what
// needs attention, from facts that may be true, false or unknown (null).
import type { NavigationItem } from "../../core/records/businessProfile";
import type { HomeCapabilities } from "./capabilities";

/** true, false, or null when not asked or the request failed. */
export type Fact = boolean | null;

export interface FirstUseFacts {
  products: Fact;
  stock: Fact;
  sales: Fact;
  services: Fact;
  availability: Fact;
  appointments: Fact;
}

export const UNKNOWN_FACTS: FirstUseFacts = {
  products: null,
  stock: null,
  sales: null,
  services: null,
  availability: null,
  appointments: null,
};

export interface FirstStep {
  label: string;
  done: boolean;
  /** Where the step leads; null for a step that is only text. */
  target: string | null;
}

export function firstSteps(facts: FirstUseFacts, can: HomeCapabilities): FirstStep[] {
  const steps: FirstStep[] = [];
  if (can.service) {
    if (can.inList("products") && facts.services !== null)
      steps.push({ label: "Agrega tu primer servicio", done: facts.services, target: can.manageProducts ? "products:new" : null });
    if (can.inList("appointments")) {
      if (facts.availability !== null)
        steps.push({
          label: "Habilita citas y configura tus horarios",
          done: facts.availability,
          target: can.manageProviders ? "appointments" : null,
        });
      if (facts.appointments !== null)
        steps.push({ label: "Agenda tu primera cita", done: facts.appointments, target: can.manageAppointments ? "appointments" : null });
    }
  } else {
    if (facts.products === true && facts.sales === true) return [];
    if (can.inList("products") && facts.products !== null)
      steps.push(
        can.manageProducts
          ? { label: "Agrega tu primer producto", done: facts.products, target: "products:new" }
          : { label: "Pide acceso para agregar productos", done: facts.products, target: null },
      );
    if ((can.inList("inventory") || can.inList("products")) && can.adjustStock && facts.stock !== null)
      steps.push({ label: "Registra stock", done: facts.stock, target: can.inList("inventory") ? "inventory" : "products" });
    if (can.inList("pos") && facts.sales !== null) steps.push({ label: "Realiza tu primera venta", done: facts.sales, target: "pos" });
  }
  return steps.some((step) => !step.done) ? steps : [];
}

export function greeting(hour: number): string {
  if (hour < 12) return "Buenos días";
  if (hour < 19) return "Buenas tardes";
  return "Buenas noches";
}

const SERVICE_SHORTCUTS = ["appointments", "products", "customers", "cash", "pos"];
const SHOP_SHORTCUTS = ["pos", "products", "inventory", "customers", "cash"];

export function shortcuts(list: readonly NavigationItem[], service: boolean): { id: string; label: string }[] {
  const wanted = service ? SERVICE_SHORTCUTS : SHOP_SHORTCUTS;
  return wanted
    .flatMap((id) => {
      const item = list.find((entry) => entry.id === id);
      return item ? [{ id, label: id === "inventory" ? "Stock" : item.label }] : [];
    })
    .slice(0, 6);
}

/** The summary's figures the panel shows, by business kind. */
export function todayKpiKeys(service: boolean): string[] {
  return service ? ["net", "completedAppointments"] : ["net", "tickets", "averageTicket"];
}

const POSITIVE_QUANTITY = /^\+?\d+(\.\d+)?$/;

/** "has stock": some row's quantity is a positive number written in plain digits. */
export function someQuantityPositive(rows: readonly unknown[]): boolean {
  return rows.some((row) => {
    const quantity = typeof row === "object" && row !== null ? (row as { quantity?: unknown }).quantity : undefined;
    const text = typeof quantity === "number" ? String(quantity) : quantity;
    return typeof text === "string" && POSITIVE_QUANTITY.test(text) && /[1-9]/.test(text);
  });
}

export type CashCheck = { state: "pending" } | { state: "failed" } | { state: "done"; openRegister: string | null };

export interface AttentionEntry {
  title: string;
  text: string;
  target: string | null;
  /** The cash check failed: the entry offers "Reintentar" instead of a link. */
  retry?: boolean;
}

export function attentionEntries(stockToReview: Fact, ordersToReceive: Fact, cash: CashCheck | null): AttentionEntry[] {
  const entries: AttentionEntry[] = [];
  if (stockToReview === true)
    entries.push({ title: "Existencias por revisar", text: "Consulta los productos con stock bajo en tu sucursal.", target: "products" });
  if (ordersToReceive === true)
    entries.push({ title: "Pedidos por recibir", text: "Revisa las compras pendientes de tu sucursal.", target: "purchases" });
  if (cash?.state === "done")
    entries.push(
      cash.openRegister === null
        ? { title: "La caja aún no está abierta", text: "Abre la caja antes de registrar cobros en efectivo.", target: "cash" }
        : { title: "Caja abierta", text: cash.openRegister, target: "cash" },
    );
  if (cash?.state === "failed") entries.push({ title: "No se pudo consultar la caja. ", text: "", target: null, retry: true });
  return entries;
}

/** What the attention panel says when it lists nothing. */
export function quietAttentionText(cash: CashCheck | null): string {
  return cash?.state === "pending" ? "Cargando estado de caja…" : "No hay avisos para mostrar ahora.";
}
