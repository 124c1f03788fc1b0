// Capability inputs for tests: a grocery (or given type) profile whose
// navigation lists the sale and the catalog, and the module list from it.
import { parseBusinessProfile, type BusinessType } from "../core/records/businessProfile";
import type { CapabilityInputs } from "../core/modules/capabilities";
import { businessProfile } from "./recordFixtures";

export function capabilityInputs(permissions: string[], type: BusinessType = "grocery", enabledFeatures: string[] = []): CapabilityInputs {
  const profile = parseBusinessProfile(
    businessProfile({
      profileKey: type,
      enabledFeatures,
      navigation: [
        { id: "pos", featureKey: "pos", label: "Venta", requiredPermission: "sales.create", order: 0 },
        { id: "products", featureKey: "products", label: "Productos", requiredPermission: "products.manage", order: 1 },
      ],
    }),
  );
  const granted = new Set(permissions);
  const list = profile.navigation.filter((item) => granted.has(item.requiredPermission));
  return { permissions, profile, modules: { list, extras: [], queryPermissions: [] } };
}
