// The "cash" module as the shell opens it.
import type { ModuleScreenContext } from "../../shell/moduleScreens";
import { CashScreen } from "./CashScreen";

export function cashModuleScreen(context: ModuleScreenContext) {
  return (
    <CashScreen
      apiClient={context.apiClient}
      organization={context.organization}
      branchId={context.branch.id}
      permissions={context.permissions}
    />
  );
}
