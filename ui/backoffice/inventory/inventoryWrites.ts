// Every write of the inventory screen, each under its dialog's operation-id keeper: the same id
// while the outcome is unknown and the request unchanged, a new one after a success, a definite
// refusal or a changed request.
import { writeOnce, type OperationIdKeeper } from "../../core/actions/operationIds";
import type { ShellApiClient } from "../../core/modules/contract";
import type { InventoryRow } from "../../core/records/inventory";
import { movementRequest, transferRequest, type MovementForm } from "./inventoryRules";

export type InventoryApi = Pick<
  ShellApiClient,
  | "listWarehouses"
  | "listInventory"
  | "listInventoryMovements"
  | "openInventory"
  | "adjustInventory"
  | "transferInventory"
  | "saveStockPolicy"
  | "listStockAlerts"
  | "setLotTracking"
  | "listStockCounts"
  | "createStockCount"
  | "getStockCount"
  | "startStockCount"
  | "updateStockCountLines"
  | "completeStockCount"
  | "cancelStockCount"
  | "listInventoryLots"
  | "listProducts"
  | "getProduct"
>;

type Writes = Pick<InventoryApi, "openInventory" | "adjustInventory" | "transferInventory" | "completeStockCount">;

export function submitMovement(api: Writes, organizationId: string, keeper: OperationIdKeeper, form: MovementForm, row: InventoryRow) {
  const request = movementRequest(form, row);
  return writeOnce(keeper, request, (operationId) =>
    form.kind === "opening"
      ? api.openInventory(organizationId, { operationId, ...request })
      : api.adjustInventory(organizationId, { operationId, ...request }),
  );
}

export function submitTransfer(
  api: Writes,
  organizationId: string,
  keeper: OperationIdKeeper,
  row: InventoryRow,
  destinationId: string,
  quantity: string,
  note: string,
) {
  const request = transferRequest(row, destinationId, quantity, note);
  return writeOnce(keeper, request, (operationId) => api.transferInventory(organizationId, { operationId, ...request }));
}

export interface LotTarget {
  id: string;
  variantId: string;
  warehouseId: string;
}

/** "Transferir lote": one line of the lot's variant carrying that lot alone. */
export function submitLotTransfer(
  api: Writes,
  organizationId: string,
  keeper: OperationIdKeeper,
  lot: LotTarget,
  destinationId: string,
  quantity: string,
) {
  const amount = quantity.trim();
  const request = {
    sourceWarehouseId: lot.warehouseId,
    destinationWarehouseId: destinationId,
    lines: [{ variantId: lot.variantId, quantity: amount, lots: [{ lotId: lot.id, quantity: amount }] }],
  };
  return writeOnce(keeper, request, (operationId) => api.transferInventory(organizationId, { operationId, ...request }));
}

/** "Registrar merma": an outflow of the lot for damage. */
export function submitLotDamage(api: Writes, organizationId: string, keeper: OperationIdKeeper, lot: LotTarget, quantity: string) {
  const request = {
    warehouseId: lot.warehouseId,
    variantId: lot.variantId,
    direction: "out",
    quantity: quantity.trim(),
    reasonCode: "damage",
    lotId: lot.id,
  };
  return writeOnce(keeper, request, (operationId) => api.adjustInventory(organizationId, { operationId, ...request }));
}

/** "Completar y ajustar": the count's completion, kept under one id until its outcome is known. */
export function submitCountCompletion(api: Writes, organizationId: string, keeper: OperationIdKeeper, countId: string) {
  return writeOnce(keeper, { countId }, (operationId) => api.completeStockCount(organizationId, countId, { operationId }));
}
