// The `pos` module: the sale screen, kept mounted while another module is on
// view so the cart and scans in flight survive. It is keyed by the
// organization, branch and user: a change of any of them starts an empty sale.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { saleScreenCapabilities } from "./capabilities";
import { SaleScreen } from "./SaleScreen";

export const posModule: ModuleDescriptor = {
  id: "sale",
  opens: ["pos"],
  keepMounted: true,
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
    />
  ),
};
