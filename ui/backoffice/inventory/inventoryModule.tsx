// The "inventory" module: stock per variant and warehouse. The camera reader is lent by the
// composition root, so the screen shares one implementation with the sale screen.
import type { ModuleDescriptor } from "../../core/modules/contract";
import type { CameraScanner } from "./cameraSlot";
import { inventoryCapabilities } from "./capabilities";
import { InventoryScreen } from "./InventoryScreen";

export interface InventorySlots {
  camera?: CameraScanner | null;
}

export function inventoryModule({ camera = null }: InventorySlots = {}): ModuleDescriptor {
  return {
    id: "inventory",
    opens: ["inventory"],
    screen: (context) => (
      <InventoryScreen
        api={context.apiClient}
        organizationId={context.organization.id}
        can={inventoryCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
        camera={camera}
      />
    ),
  };
}
