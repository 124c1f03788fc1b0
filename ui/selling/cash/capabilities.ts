// What the cash screen may do.
import type { CapabilityInputs } from "../../core/modules/capabilities";

export function cashCapabilities(inputs: Pick<CapabilityInputs, "permissions">) {
  const granted = new Set(inputs.permissions);
  return {
    close: granted.has("cash.close"),
    move: granted.has("cash.move"),
    open: granted.has("cash.open"),
    viewExpected: granted.has("cash.view_expected"),
  };
}

export type CashCapabilities = ReturnType<typeof cashCapabilities>;
