// The `pos` module: the sale screen, kept mounted while another module is on
// view so the cart and scans in flight survive. It is keyed by the
// organization, branch and user: a change of any of them starts an empty sale.
import type { ReactNode } from "react";
import type { ModuleDescriptor, ModuleScreenContext } from "../../core/modules/contract";
import type { Sale } from "../../core/records/sales";
import { saleScreenCapabilities } from "./capabilities";
import { prepareCounter } from "./counterStart";
import { SaleScreen } from "./SaleScreen";

/** What other modules bring to the sale screen; the composition root fills them. */
export interface SaleSlots {
  /** Actions under a shown ticket (the sale's fiscal documents). */
  ticketActions?: (context: ModuleScreenContext) => (sale: Sale) => ReactNode;
}

export function posModule(slots: SaleSlots = {}): ModuleDescriptor {
  return {
    id: "sale",
    opens: ["pos"],
    keepMounted: true,
    prepare: (context) => prepareCounter(context.apiClient, context.organization.id, context.branch.id),
    screen: (context) => (
      <SaleScreen
        key={`${context.organization.id}:${context.branch.id}:${context.user.id}`}
        apiClient={context.apiClient}
        organization={context.organization}
        branch={context.branch}
        user={context.user}
        permissions={context.permissions}
        capabilities={saleScreenCapabilities(context)}
        hardwareBridge={context.hardwareBridge}
        active={context.active}
        onNavigate={context.onNavigate}
        reportWork={context.reportWork}
        ticketActions={slots.ticketActions?.(context)}
      />
    ),
  };
}
