// The `pos` module as the shell opens it. The screen is keyed by the
// organization, branch and user: a change of any of them starts an empty sale.
import type { ModuleScreenContext } from "../../shell/moduleScreens";
import { saleScreenCapabilities } from "../../shell/capabilities";
import { SaleScreen } from "./SaleScreen";

export function posModuleScreen(context: ModuleScreenContext) {
  const capabilities = saleScreenCapabilities({
    permissions: context.permissions,
    profile: context.profile,
    modules: context.modules,
  });
  return (
    <SaleScreen
      key={`${context.organization.id}:${context.branch.id}:${context.user.id}`}
      apiClient={context.apiClient}
      organization={context.organization}
      branch={context.branch}
      user={context.user}
      permissions={context.permissions}
      capabilities={capabilities}
      hardwareBridge={context.hardwareBridge}
      active={context.active}
      onNavigate={context.onNavigate}
      reportWork={context.reportWork}
    />
  );
}
