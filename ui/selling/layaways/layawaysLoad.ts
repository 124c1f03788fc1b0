// What the layaway screens read and write, and the preselection of warehouse,
// register and price list made as the sale screen makes it.
import type { ShellApiClient } from "../../core/modules/contract";
import type { Register } from "../../core/records/masterData";
import { prepared } from "../sale/preparation";
import type { Preselection } from "./layawayRules";

export type LayawaysApi = Pick<
  ShellApiClient,
  | "listLayaways"
  | "getLayaway"
  | "createLayaway"
  | "payLayaway"
  | "extendLayaway"
  | "cancelLayaway"
  | "completeLayaway"
  | "listPriceLists"
  | "listWarehouses"
  | "listRegisters"
  | "lookupCustomers"
  | "lookupPos"
>;

export interface LayawayPreparation extends Preselection {
  /** The branch's active registers, offered for cash instalments. */
  registers: Register[];
}

/** A list that fails to load counts as empty: its choice stays empty and creation fails with the service's message. */
export async function prepareLayaways(api: LayawaysApi, organizationId: string, branchId: string): Promise<LayawayPreparation> {
  const settle = async <T>(read: () => Promise<T[]>): Promise<T[]> => {
    try {
      return await read();
    } catch {
      return [];
    }
  };
  const [warehouses, registers, priceLists] = await Promise.all([
    settle(() => api.listWarehouses(organizationId)),
    settle(() => api.listRegisters(organizationId)),
    settle(() => api.listPriceLists(organizationId)),
  ]);
  const chosen = prepared(branchId, warehouses, registers, priceLists);
  return {
    branchId,
    warehouseId: chosen.warehouseId,
    registerId: chosen.registerId,
    priceListId: chosen.priceListId,
    registers: chosen.registers,
  };
}
