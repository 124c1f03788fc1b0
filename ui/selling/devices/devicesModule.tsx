// The devices of the branch, shown as the settings tab "Dispositivos".
import type { ModuleDescriptor } from "../../core/modules/contract";
import { DeviceRegistry } from "./DeviceRegistry";

export const devicesModule: ModuleDescriptor = {
  id: "devices",
  settingsTabs: {
    hardware: (context) => (
      <DeviceRegistry
        apiClient={context.apiClient}
        organizationId={context.organization.id}
        branchId={context.branch.id}
        permissions={context.permissions}
        hardwareBridge={context.hardwareBridge}
      />
    ),
  },
};
