// What the advanced panel hands each of its tabs.
import type { AdvancedBase } from "./advancedLoad";
import type { InventoryCapabilities } from "./capabilities";
import type { InventoryApi } from "./inventoryWrites";

export interface PanelShared {
  api: InventoryApi;
  organizationId: string;
  can: InventoryCapabilities;
  base: AdvancedBase;
  /** Shows a failure in the panel's banner: the error's message, else the operation's text. */
  fail: (reason: unknown, fallback: string) => void;
  reload: () => void;
}
