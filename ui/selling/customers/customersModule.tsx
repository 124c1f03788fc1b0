// The "customers" module: the directory with credit, statement and points.
import type { ModuleDescriptor, ModuleScreenContext } from "../../core/modules/contract";
import { customerCapabilities } from "./capabilities";
import { CustomersScreen } from "./CustomersScreen";
import { customerWords } from "./customerWords";
import type { FiscalDialogSlot } from "./FiscalDataSlot";

/** What other modules bring to the directory; the composition root fills them. */
export interface CustomerSlots {
  /** The "Datos fiscales" dialog (the invoicing module's receiver form). */
  fiscalDialog?: (context: ModuleScreenContext) => FiscalDialogSlot;
}

export function customersModule(slots: CustomerSlots = {}): ModuleDescriptor {
  return {
    id: "customers",
    opens: ["customers"],
    screen: (context) => (
      <CustomersScreen
        apiClient={context.apiClient}
        organization={context.organization}
        branchId={context.branch.id}
        can={customerCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
        words={customerWords(context.profile.terminology)}
        fiscalDialog={slots.fiscalDialog?.(context)}
      />
    ),
  };
}
