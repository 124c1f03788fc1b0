// What each module may do comes from the permission keys, the profile's
// enabled features and the module list; every module's capability function
// is written with these helpers so screens never test permission keys by hand.
import type { BusinessProfile, FeatureKey } from "../records/businessProfile";
import type { ShellModules } from "./contract";

export interface CapabilityInputs {
  permissions: readonly string[];
  profile: BusinessProfile;
  modules: ShellModules;
}

export interface CapabilityHelpers {
  has: (permission: string) => boolean;
  feature: (key: FeatureKey) => boolean;
  inList: (moduleId: string) => boolean;
}

export function capabilityHelpers({ permissions, profile, modules }: CapabilityInputs): CapabilityHelpers {
  const granted = new Set(permissions);
  return {
    has: (key) => granted.has(key),
    feature: (key) => profile.enabledFeatures.includes(key),
    inList: (id) => modules.list.some((item) => item.id === id),
  };
}
