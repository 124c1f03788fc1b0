// Starting the counter: the three lists in parallel and, as soon as the lists
// each read needs have answered, the reads that follow from them: the first
// register's cash session and devices once the registers are known, the first
// search lists once the warehouse and price list are known. Nothing waits for
// a whole round of requests it does not need.
import type { CashSession } from "../../core/records/cash";
import type { HardwareDevice } from "../../core/records/devices";
import type { PriceList, Register, Warehouse } from "../../core/records/masterData";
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

/** The reads that depend on nothing but the workspace: the three lists and the first search lists. */
interface ListReads {
  organizationId: string;
  branchId: string;
  warehouses: Promise<Warehouse[]>;
  registers: Promise<Register[]>;
  priceLists: Promise<PriceList[]>;
  lists: Promise<StartedLists | null>;
  failed: boolean;
}

function readLists(api: CounterStartApi, organizationId: string, branchId: string): ListReads {
  const warehouses = api.listWarehouses(organizationId);
  const registers = api.listRegisters(organizationId);
  const priceLists = api.listPriceLists(organizationId);
  const lists = Promise.all([warehouses, priceLists]).then(([w, p]) => {
    const warehouseId = startWarehouse(branchId, w);
    const priceListId = startPriceList(p);
    return warehouseId && priceListId ? startLists(api, { organizationId, branchId, warehouseId, priceListId }) : null;
  });
  const reads: ListReads = { organizationId, branchId, warehouses, registers, priceLists, lists: quiet(lists), failed: false };
  for (const read of [warehouses, registers, priceLists, lists]) {
    read.catch(() => {
      reads.failed = true;
    });
  }
  return reads;
}

/** The counter's start over its lists: the register's cash session and devices are asked for now. */
function startFrom(api: CounterStartApi, reads: ListReads): CounterStart {
  const { organizationId, branchId, warehouses, registers, priceLists } = reads;
  const preparation = Promise.all([warehouses, registers, priceLists]).then(([w, r, p]) => prepared(branchId, w, r, p));
  const registerId = registers.then((rows) => startRegister(branchId, rows));
  const cash = registerId.then((id) => (id ? { registerId: id, value: quiet(api.getCurrentCash(organizationId, id)) } : null));
  const devices = registerId.then((id) => ({
    registerId: id,
    value: counterDevices((org, filter) => api.listHardwareDevices(org, filter), organizationId, branchId, id),
  }));
  return { preparation, cash: quiet(cash), devices: quiet(devices), lists: reads.lists };
}

export function startCounter(api: CounterStartApi, organizationId: string, branchId: string): CounterStart {
  return startFrom(api, readLists(api, organizationId, branchId));
}

// Lists asked for when the shell came up, by client; a new shell asks anew.
const preparedLists = new WeakMap<object, ListReads>();

/**
 * Asks for the counter's lists before the sale screen is opened, so opening
 * it from the first screen waits for none of them. The register's cash
 * session and devices are not asked for here: they are read when the screen
 * opens, since either may change in the meantime (a cash session opened in
 * the cash screen, a device set up in settings).
 */
export function prepareCounter(api: CounterStartApi, organizationId: string, branchId: string): void {
  preparedLists.set(api, readLists(api, organizationId, branchId));
}

/** The counter's start over the prepared lists of this workspace (taken once), or over new ones; a failed list is asked again. */
export function takeCounterStart(api: CounterStartApi, organizationId: string, branchId: string): CounterStart {
  const early = preparedLists.get(api);
  preparedLists.delete(api);
  const usable = early && !early.failed && early.organizationId === organizationId && early.branchId === branchId;
  return usable ? startFrom(api, early) : startCounter(api, organizationId, branchId);
}
