// The "customers" module: the directory with credit, statement and points.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { customerCapabilities } from "./capabilities";
import { CustomersScreen } from "./CustomersScreen";
import { customerWords } from "./customerWords";

export const customersModule: ModuleDescriptor = {
  id: "customers",
  opens: ["customers"],
  screen: (context) => (
    <CustomersScreen
      apiClient={context.apiClient}
      organization={context.organization}
      branchId={context.branch.id}
      can={customerCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
      words={customerWords(context.profile.terminology)}
    />
  ),
};
