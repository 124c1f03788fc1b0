// The home panel's reads, as plain functions. Each fact settles to true,
// false, or null when the request failed: an unknown fact is simply not shown.
import { z } from "zod";
import type { ShellApiClient } from "../../core/modules/contract";
import type { Fact } from "./homeRules";
import { someQuantityPositive } from "./homeRules";

export type HomeApi = Pick<
  ShellApiClient,
  | "listProducts"
  | "listInventoryTotals"
  | "listSales"
  | "listBookingServices"
  | "listProviders"
  | "listAppointments"
  | "getReport"
  | "listCashSessions"
  | "listWarehouses"
  | "listStockAlerts"
  | "listPurchases"
>;

/** The rows of a reply that is a list or carries one under `data`. */
export function rowsOf(reply: unknown): unknown[] {
  if (Array.isArray(reply)) return reply;
  if (typeof reply === "object" && reply !== null && Array.isArray((reply as { data?: unknown }).data))
    return (reply as { data: unknown[] }).data;
  return [];
}

function field(row: unknown, name: string): unknown {
  return typeof row === "object" && row !== null ? (row as Record<string, unknown>)[name] : undefined;
}

export async function settle(read: () => Promise<boolean>): Promise<Fact> {
  try {
    return await read();
  } catch {
    return null;
  }
}

export const facts = {
  products: (api: HomeApi, org: string) => settle(async () => (await api.listProducts(org, { limit: 1 })).data.length > 0),
  stock: (api: HomeApi, org: string, branchId: string) =>
    settle(async () => someQuantityPositive(rowsOf(await api.listInventoryTotals(org, branchId)))),
  sales: (api: HomeApi, org: string) => settle(async () => (await api.listSales(org, { status: "completed", limit: 1 })).data.length > 0),
  services: (api: HomeApi, org: string) =>
    settle(async () => rowsOf(await api.listBookingServices(org)).some((service) => field(service, "status") === "active")),
  availability: (api: HomeApi, org: string, branchId: string) =>
    settle(async () =>
      rowsOf(await api.listProviders(org)).some((provider) => {
        const hours = field(provider, "workingHours");
        return Array.isArray(hours) && hours.some((slot) => field(slot, "branchId") === branchId);
      }),
    ),
  appointments: (api: HomeApi, org: string, branchId: string, now: Date) => {
    const day = 24 * 60 * 60 * 1000;
    const from = new Date(now.getTime() - 365 * day).toISOString();
    const to = new Date(now.getTime() + 365 * day).toISOString();
    return settle(async () => rowsOf(await api.listAppointments(org, { from, to, branchId })).length > 0);
  },
};

/** Stock to review: any low, reorder or out-of-stock alert in an active warehouse of the branch. */
export function stockToReview(api: HomeApi, org: string, branchId: string): Promise<Fact> {
  return settle(async () => {
    const warehouses = (await api.listWarehouses(org)).filter((w) => w.branchId === branchId && w.status === "active");
    const asks = warehouses.flatMap((w) =>
      ["low", "reorder", "out_of_stock"].map((status) => api.listStockAlerts(org, { warehouseId: w.id, status, limit: 1 })),
    );
    return (await Promise.all(asks)).some((reply) => rowsOf(reply).length > 0);
  });
}

export function ordersToReceive(api: HomeApi, org: string, branchId: string): Promise<Fact> {
  return settle(async () => {
    const replies = await Promise.all(
      ["ordered", "partially_received"].map((status) => api.listPurchases(org, { branchId, status, limit: 1 })),
    );
    return replies.some((reply) => rowsOf(reply).length > 0);
  });
}

/** The register of the first open session; null when none is open. Throws when the check failed. */
export async function openRegister(api: HomeApi, org: string, branchId: string): Promise<string | null> {
  const page = await api.listCashSessions(org, { branchId, status: "open", limit: 10 });
  return page.data[0]?.registerName ?? null;
}

const Kpi = z.object({ key: z.string(), label: z.string(), value: z.string().nullable(), format: z.string() });
const Summary = z.object({
  kpis: z.array(Kpi),
  currency: z.string(),
  period: z.object({ timezone: z.string() }),
});
export type TodaySummary = z.infer<typeof Summary>;

export async function todaySummary(api: HomeApi, org: string, branchId: string): Promise<TodaySummary> {
  return Summary.parse(await api.getReport(org, "summary", { period: "today", branchId }));
}
