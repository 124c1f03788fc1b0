// The "cash" module: the register's session, movements and cut.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { CashScreen } from "./CashScreen";

export const cashModule: ModuleDescriptor = {
  id: "cash",
  opens: ["cash"],
  screen: (context) => (
    <CashScreen
      apiClient={context.apiClient}
      organization={context.organization}
      branchId={context.branch.id}
      permissions={context.permissions}
    />
  ),
};
