// The "shop_orders" module: the branch's web-shop orders, charged at a register. The payment
// dialog is the counter's, lent by the composition root.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { webOrderCapabilities } from "./capabilities";
import type { OrderPaymentDialog } from "./paymentSlot";
import { WebOrdersScreen } from "./WebOrdersScreen";

export interface WebOrderSlots {
  payment?: OrderPaymentDialog | null;
}

export function webOrdersModule({ payment = null }: WebOrderSlots = {}): ModuleDescriptor {
  return {
    id: "web-orders",
    opens: ["shop_orders"],
    screen: (context) => (
      <WebOrdersScreen
        apiClient={context.apiClient}
        organizationId={context.organization.id}
        branchId={context.branch.id}
        businessName={context.organization.displayName}
        canCollect={webOrderCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules }).collect}
        reportWork={context.reportWork}
        PaymentDialog={payment}
      />
    ),
  };
}
