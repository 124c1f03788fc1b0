import { describe, expect, it, vi } from "vitest";
import { parseCurrentCash } from "../../core/records/cash";
import type { PriceList, Register, Warehouse } from "../../core/records/masterData";
import { cashSession, ids } from "../../test/recordFixtures";
import { prepareCounter, takeCounterStart, type CounterStartApi } from "./counterStart";

const warehouses: Warehouse[] = [
  { id: ids.warehouse, branchId: ids.branch, name: "Bodega", code: "B1", status: "active", isDefault: true },
];
const registers: Register[] = [
  { id: ids.register, organizationId: ids.org, branchId: ids.branch, name: "Caja 1", code: "C1", status: "active" },
];
const priceLists: PriceList[] = [
  { id: ids.priceList, organizationId: ids.org, name: "General", code: "GEN", isDefault: true, status: "active" },
];
const otherBranch = "1a2b3c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8e";

function fakeApi() {
  return {
    listWarehouses: vi.fn(async () => warehouses),
    listRegisters: vi.fn(async () => registers),
    listPriceLists: vi.fn(async () => priceLists),
    getCurrentCash: vi.fn(async () => parseCurrentCash(cashSession())),
    listHardwareDevices: vi.fn(async () => []),
    lookupPos: vi.fn(async () => ({ data: [] })),
  };
}

const asApi = (api: ReturnType<typeof fakeApi>) => api as unknown as CounterStartApi;
const listReads = (api: ReturnType<typeof fakeApi>) =>
  [api.listWarehouses, api.listRegisters, api.listPriceLists, api.lookupPos].map((read) => read.mock.calls.length);

async function settled(start: ReturnType<typeof takeCounterStart>) {
  const [preparation, cash, devices] = await Promise.all([start.preparation, start.cash, start.devices, start.lists]);
  await Promise.all([cash?.value, devices.value]);
  return preparation;
}

describe("counter start prepared with the shell", () => {
  it("takes the lists asked for with the shell and asks for the cash session and devices only when the screen opens", async () => {
    const api = fakeApi();
    prepareCounter(asApi(api), ids.org, ids.branch);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(listReads(api)).toEqual([1, 1, 1, 2]);
    expect(api.getCurrentCash).not.toHaveBeenCalled();
    expect(api.listHardwareDevices).not.toHaveBeenCalled();

    const preparation = await settled(takeCounterStart(asApi(api), ids.org, ids.branch));
    expect(preparation.registerId).toBe(ids.register);
    expect(listReads(api)).toEqual([1, 1, 1, 2]);
    expect(api.getCurrentCash).toHaveBeenCalledTimes(1);
    expect(api.listHardwareDevices).toHaveBeenCalledTimes(1);

    // Taken once: the next start reads everything again.
    await settled(takeCounterStart(asApi(api), ids.org, ids.branch));
    expect(listReads(api)).toEqual([2, 2, 2, 4]);
  });

  it.each([
    ["for another branch", (api: ReturnType<typeof fakeApi>) => prepareCounter(asApi(api), ids.org, otherBranch)],
    [
      "whose list failed",
      (api: ReturnType<typeof fakeApi>) => {
        api.listRegisters.mockRejectedValueOnce(new TypeError("Failed to fetch"));
        prepareCounter(asApi(api), ids.org, ids.branch);
      },
    ],
  ])("asks again instead of taking lists prepared %s", async (_, prepare) => {
    const api = fakeApi();
    prepare(api);
    await new Promise((resolve) => setTimeout(resolve, 0));
    const preparation = await settled(takeCounterStart(asApi(api), ids.org, ids.branch));
    expect(preparation.registerId).toBe(ids.register);
    expect(api.listRegisters).toHaveBeenCalledTimes(2);
    expect(api.listRegisters).toHaveBeenLastCalledWith(ids.org);
  });
});
