// Each dialog's operation id: kept while an attempt's outcome is unknown, new after a success,
// a definite refusal or a changed request.
import { describe, expect, it, vi } from "vitest";
import { ApiClientError } from "../../core/api/errors";
import { OperationIdKeeper } from "../../core/actions/operationIds";
import { inventoryRow, W2 } from "./inventoryFixtures";
import { newMovementForm } from "./inventoryRules";
import { submitCountCompletion, submitLotDamage, submitLotTransfer, submitMovement, submitTransfer } from "./inventoryWrites";

type Sent = { operationId?: unknown };
type Write = "openInventory" | "adjustInventory" | "transferInventory" | "completeStockCount";
type Api = Record<Write, (...args: unknown[]) => Promise<unknown>>;
interface Dialog {
  name: string;
  write: Write;
  submit: (api: Api, keeper: OperationIdKeeper, variant: number) => Promise<unknown>;
}
const lot = { id: "9c9c8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3c", variantId: inventoryRow().variantId, warehouseId: inventoryRow().warehouse.id };

/** A dialog's submit with one of two requests (`variant` 0 or 1), and the write it goes through. */
const DIALOGS: readonly Dialog[] = [
  {
    name: "opening",
    write: "openInventory",
    submit: (api: Api, keeper: OperationIdKeeper, variant: number) =>
      submitMovement(
        api,
        "org",
        keeper,
        { ...newMovementForm("opening"), quantity: variant ? "4" : "3" },
        inventoryRow({ quantity: "0.0000" }),
      ),
  },
  {
    name: "adjustment",
    write: "adjustInventory",
    submit: (api: Api, keeper: OperationIdKeeper, variant: number) =>
      submitMovement(
        api,
        "org",
        keeper,
        { ...newMovementForm("adjustment"), quantity: "2", direction: variant ? "out" : "in" },
        inventoryRow(),
      ),
  },
  {
    name: "transfer",
    write: "transferInventory",
    submit: (api: Api, keeper: OperationIdKeeper, variant: number) =>
      submitTransfer(api, "org", keeper, inventoryRow(), W2, variant ? "6" : "5", ""),
  },
  {
    name: "lot transfer",
    write: "transferInventory",
    submit: (api: Api, keeper: OperationIdKeeper, variant: number) => submitLotTransfer(api, "org", keeper, lot, W2, variant ? "2" : "1"),
  },
  {
    name: "lot damage",
    write: "adjustInventory",
    submit: (api: Api, keeper: OperationIdKeeper, variant: number) => submitLotDamage(api, "org", keeper, lot, variant ? "2" : "1"),
  },
  {
    name: "count completion",
    write: "completeStockCount",
    submit: (api: Api, keeper: OperationIdKeeper, variant: number) =>
      submitCountCompletion(api, "org", keeper, variant ? "count-b" : "count-a"),
  },
];

/** A fake service whose writes answer in turn with the given outcomes, recording the ids sent. */
function service(outcomes: ("ok" | "lost" | "refused")[]) {
  const ids: unknown[] = [];
  const answer = (...args: unknown[]) => {
    const body = args[args.length - 1] as Sent;
    ids.push(body.operationId);
    const outcome = outcomes.shift() ?? "ok";
    if (outcome === "lost") return Promise.reject(new TypeError("Failed to fetch"));
    if (outcome === "refused") return Promise.reject(new ApiClientError(422, "validation_error", "No hay existencia suficiente."));
    return Promise.resolve({ replayed: false });
  };
  const api = {
    openInventory: vi.fn(answer),
    adjustInventory: vi.fn(answer),
    transferInventory: vi.fn(answer),
    completeStockCount: vi.fn(answer),
  };
  return { api, ids };
}

let drawn = 0;
const keeper = () => new OperationIdKeeper(() => `id-${++drawn}`);

describe.each(DIALOGS)("$name dialog", ({ write, submit }) => {
  it("retries a lost reply under the same id, then draws a new one after the success", async () => {
    const { api, ids } = service(["lost", "lost", "ok", "ok"]);
    const k = keeper();
    await expect(submit(api, k, 0)).rejects.toThrow();
    await expect(submit(api, k, 0)).rejects.toThrow();
    await submit(api, k, 0);
    await submit(api, k, 0);
    expect(api[write]).toHaveBeenCalledTimes(4);
    expect(ids[0]).toBe(ids[1]);
    expect(ids[1]).toBe(ids[2]);
    expect(ids[3]).not.toBe(ids[2]);
  });

  it("draws a new id after a definite refusal and for a changed request", async () => {
    const { api, ids } = service(["refused", "lost", "ok"]);
    const k = keeper();
    await expect(submit(api, k, 0)).rejects.toThrow();
    await expect(submit(api, k, 0)).rejects.toThrow();
    await submit(api, k, 1);
    expect(new Set(ids).size).toBe(3);
  });
});
