// Home capabilities for tests: a profile whose navigation lists the given modules.
import { parseBusinessProfile, type BusinessType } from "../../core/records/businessProfile";
import { businessProfile } from "../../test/recordFixtures";
import { homeCapabilities } from "./capabilities";

export const NAV = {
  pos: "Venta",
  products: "Productos",
  inventory: "Inventario",
  customers: "Clientes",
  cash: "Caja",
  appointments: "Citas",
  reports: "Estadísticas",
} as const;

export function homeCan(
  permissions: string[],
  type: BusinessType = "grocery",
  modules: (keyof typeof NAV)[] = Object.keys(NAV) as (keyof typeof NAV)[],
) {
  const navigation = modules.map((id, order) => ({ id, featureKey: id, label: NAV[id], requiredPermission: "x", order }));
  const profile = parseBusinessProfile(businessProfile({ profileKey: type, navigation }));
  return homeCapabilities({ permissions, profile, modules: { list: profile.navigation, extras: [], queryPermissions: [] } });
}
