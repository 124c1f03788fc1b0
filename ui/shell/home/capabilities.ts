// Which checks the home panel makes for this user, business and module list.
import { isServiceType } from "../../core/modules/businessTypes";
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";

export function homeCapabilities(inputs: CapabilityInputs) {
  const { has, inList } = capabilityHelpers(inputs);
  const service = isServiceType(inputs.profile.profileKey);
  return {
    service,
    inList,
    askProducts: inList("products"),
    stockChecks: (inList("products") || inList("inventory")) && has("inventory.view") && !service,
    askSales: inList("pos") && has("sales.view"),
    askServices: service && has("providers.view"),
    askAppointments: service && has("appointments.view"),
    summary: inList("reports") && has("reports.view") && has("reports.sales"),
    cashCheck: inList("cash") && has("cash.view"),
    ordersCheck: inList("purchases") && has("purchases.view"),
    manageProducts: has("products.manage"),
    adjustStock: has("inventory.adjust"),
    manageProviders: has("providers.manage"),
    manageAppointments: has("appointments.manage"),
  };
}

export type HomeCapabilities = ReturnType<typeof homeCapabilities>;
