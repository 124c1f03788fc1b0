// The "labels" module: shelf and product labels with barcodes and prices.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { labelCapabilities } from "./capabilities";
import { LabelsScreen } from "./LabelsScreen";

export const labelsModule: ModuleDescriptor = {
  id: "labels",
  opens: ["labels"],
  screen: (context) => (
    <LabelsScreen
      apiClient={context.apiClient}
      organizationId={context.organization.id}
      currency={context.organization.currency}
      branchId={context.branch.id}
      can={labelCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
      hardwareBridge={context.hardwareBridge}
    />
  ),
};
