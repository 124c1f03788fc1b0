// The "queries" module: recent activity of the branch, read-only.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { QueriesScreen } from "./QueriesScreen";

export const queriesModule: ModuleDescriptor = {
  id: "queries",
  opens: ["queries"],
  screen: (context) => (
    <QueriesScreen
      api={context.apiClient}
      organizationId={context.organization.id}
      currency={context.organization.currency}
      branchId={context.branch.id}
      permissions={context.modules.queryPermissions}
      modules={context.modules.list.map((item) => item.id)}
      onNavigate={context.onNavigate}
    />
  ),
};
