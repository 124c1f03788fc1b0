// The invoicing module: the settings tab "Facturación", and what it brings to
// other modules' slots (the customer's "Datos fiscales", the ticket's CFDI actions).
import type { ModuleDescriptor, ModuleScreenContext } from "../../core/modules/contract";
import type { Sale } from "../../core/records/sales";
import type { FiscalDialogSlot } from "../../selling/customers/FiscalDataSlot";
import { fiscalCapabilities } from "./capabilities";
import { FiscalSettings } from "./FiscalSettings";
import { ReceiverProfileDialog } from "./ReceiverProfileDialog";
import { SaleFiscalActions } from "./SaleFiscalActions";

const capabilitiesOf = (context: ModuleScreenContext) =>
  fiscalCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules });

export const fiscalModule: ModuleDescriptor = {
  id: "fiscal",
  settingsTabs: {
    fiscal: (context) => (
      <FiscalSettings
        apiClient={context.apiClient}
        organizationId={context.organization.id}
        canManage={capabilitiesOf(context).manageSettings}
      />
    ),
  },
};

/** The customers' "Datos fiscales" slot. */
export const fiscalCustomerDialog =
  (context: ModuleScreenContext): FiscalDialogSlot =>
  ({ customer, onClose }) => (
    <ReceiverProfileDialog apiClient={context.apiClient} organizationId={context.organization.id} customer={customer} onClose={onClose} />
  );

/** The sale ticket's fiscal actions, one view (and one idempotency key) per sale shown. */
export const fiscalTicketActions = (context: ModuleScreenContext) => (sale: Sale) => (
  <SaleFiscalActions
    key={sale.id}
    apiClient={context.apiClient}
    organizationId={context.organization.id}
    sale={sale}
    can={capabilitiesOf(context)}
  />
);
