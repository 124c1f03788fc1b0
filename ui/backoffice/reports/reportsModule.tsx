// The "reports" module: "Estadísticas".
import type { ModuleDescriptor } from "../../core/modules/contract";
import { reportsCapabilities } from "./capabilities";
import { ReportsScreen } from "./ReportsScreen";

export const reportsModule: ModuleDescriptor = {
  id: "reports",
  opens: ["reports"],
  screen: (context) => (
    <ReportsScreen
      client={context.apiClient}
      organizationId={context.organization.id}
      timezone={context.organization.timezone}
      branch={{ id: context.branch.id, name: context.branch.name }}
      can={reportsCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
      onNavigate={context.onNavigate}
    />
  ),
};
