// Starting the counter: the three lists in parallel and, as soon as the lists
// each read needs have answered, the reads that follow from them: the first
// register's cash session and devices once the registers are known, the first
// search lists once the warehouse and price list are known. Nothing waits for
// a whole round of requests it does not need.
import type { CashSession } from "../../core/records/cash";
import type { HardwareDevice } from "../../core/records/devices";
import { counterDevices } from "../../core/hardware/hardware";
import { startLists, type PosLookupApi, type StartedLists } from "../search/posLookup";
import { prepared, startPriceList, startRegister, startWarehouse, type Preparation, type PreparationApi } from "./preparation";

export interface CounterStartApi extends PreparationApi, PosLookupApi {
  getCurrentCash(organizationId: string, registerId: string): Promise<CashSession | null>;
  listHardwareDevices(organizationId: string, filter: { branchId: string; registerId?: string }): Promise<HardwareDevice[]>;
}

/** A read made for one register (null: the branch has none). */
export interface RegisterRead<T> {
  registerId: string | null;
  value: Promise<T>;
}

export interface CounterStart {
  /** The lists and the selections; rejects when any list fails. */
  preparation: Promise<Preparation>;
  /** The first register's current cash session (rejects when that read fails); null without a register. */
  cash: Promise<RegisterRead<CashSession | null> | null>;
  /** The devices for the first register (a failed list counts as none). */
  devices: Promise<RegisterRead<HardwareDevice[]>>;
  /** The first search lists; null without a warehouse or price list. */
  lists: Promise<StartedLists | null>;
}

const quiet = <T>(promise: Promise<T>): Promise<T> => {
  // Whoever takes the read reports its failure; a read left untaken is no error.
  promise.catch(() => undefined);
  return promise;
};

export function startCounter(api: CounterStartApi, organizationId: string, branchId: string): CounterStart {
  const warehouses = api.listWarehouses(organizationId);
  const registers = api.listRegisters(organizationId);
  const priceLists = api.listPriceLists(organizationId);

  const preparation = Promise.all([warehouses, registers, priceLists]).then(([w, r, p]) => prepared(branchId, w, r, p));
  const registerId = registers.then((rows) => startRegister(branchId, rows));
  const cash = registerId.then((id) => (id ? { registerId: id, value: quiet(api.getCurrentCash(organizationId, id)) } : null));
  const devices = registerId.then((id) => ({
    registerId: id,
    value: counterDevices((org, filter) => api.listHardwareDevices(org, filter), organizationId, branchId, id),
  }));
  const lists = Promise.all([warehouses, priceLists]).then(([w, p]) => {
    const warehouseId = startWarehouse(branchId, w);
    const priceListId = startPriceList(p);
    return warehouseId && priceListId ? startLists(api, { organizationId, branchId, warehouseId, priceListId }) : null;
  });
  return { preparation, cash: quiet(cash), devices: quiet(devices), lists: quiet(lists) };
}
