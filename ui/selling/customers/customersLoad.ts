// What the directory reads and writes, and the reads it makes on start.
import type { ShellApiClient } from "../../core/modules/contract";
import type { LoyaltySettings } from "../../core/records/customers";
import type { Register } from "../../core/records/masterData";

export type CustomersApi = Pick<
  ShellApiClient,
  | "listCustomers"
  | "getCustomer"
  | "createCustomer"
  | "updateCustomer"
  | "payCustomerCredit"
  | "getCustomerStatement"
  | "getLoyaltySettings"
  | "saveLoyaltySettings"
  | "listRegisters"
>;

export const LIST_LIMIT = 50;
export const SEARCH_DEBOUNCE_MS = 220;

/** The branch's active registers, offered for cash payments; a failure offers none. */
export async function branchRegisters(api: CustomersApi, organizationId: string, branchId: string): Promise<Register[]> {
  try {
    const registers = await api.listRegisters(organizationId);
    return registers.filter((register) => register.branchId === branchId && register.status === "active");
  } catch {
    return [];
  }
}

/** The points programme, when the user may read it; a failure leaves it unknown. */
export async function loyaltySettingsIfAllowed(
  api: CustomersApi,
  organizationId: string,
  allowed: boolean,
): Promise<LoyaltySettings | null> {
  if (!allowed) return null;
  try {
    return await api.getLoyaltySettings(organizationId);
  } catch {
    return null;
  }
}
