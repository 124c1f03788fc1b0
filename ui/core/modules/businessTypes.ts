// Business types that change what the modules show.
import { DIRECT_NAVIGATION_TYPES, SERVICE_BUSINESS_TYPES, type BusinessType } from "../records/businessProfile";

/** Salons, clinics and professional services: the catalog opens on services. */
export function isServiceType(type: BusinessType): boolean {
  return SERVICE_BUSINESS_TYPES.includes(type);
}

/** General retail and fashion: a flat navigation with web orders always listed. */
export function isDirectNavigationType(type: BusinessType): boolean {
  return DIRECT_NAVIGATION_TYPES.includes(type);
}
