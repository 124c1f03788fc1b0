// The screens the shell opens, by module identifier. Each area adds its
// screen here as it is built; a module without an entry shows the
// "próximamente" placeholder. The shell decides which modules exist; a screen
// gets everything it needs through its context.
import type { ReactNode } from "react";
import type { OfflineClient } from "../core/offline/engine";
import type { Branch, Organization, SessionUser } from "../core/records/session";
import type { BusinessProfile, BusinessProfileInput } from "../core/records/businessProfile";
import { cashModuleScreen } from "../selling/cash/cashModule";
import { DeviceRegistry } from "../selling/devices/DeviceRegistry";
import type { HardwareBridge } from "../selling/devices/hardware";
import { posModuleScreen } from "../selling/sale/posModule";
import type { KnownModule, ShellModules } from "./navigation/modules";
import type { DesktopReleaseChecker } from "./release/desktopRelease";
import { SettingsScreen } from "./settings/SettingsScreen";
import type { Runtime, WorkFlags } from "./shellState";

/**
 * The client the screens use: the API client, or on the desktop the offline
 * engine's decorated client (whose `completeSale` may answer a locally kept sale).
 */
export type ShellApiClient = OfflineClient;

export interface ModuleScreenContext {
  /** The module being shown (`products` and `physical-products` share the catalog). */
  moduleId: string;
  /** Whether this screen is the one on view (the sale screen stays mounted while hidden). */
  active: boolean;
  apiClient: ShellApiClient;
  organization: Organization;
  branch: Branch;
  user: SessionUser;
  permissions: readonly string[];
  profile: BusinessProfile;
  modules: ShellModules;
  runtime: Runtime;
  /** The desktop host's hardware bridge; null outside the host. */
  hardwareBridge: HardwareBridge | null;
  desktopRelease: DesktopReleaseChecker | null;
  /** Public site origin, without a trailing `/`. */
  siteUrl: string;
  saveBusinessProfile: (input: BusinessProfileInput) => Promise<BusinessProfile>;
  /** Shell navigation: a module identifier or `products:new`. */
  onNavigate: (target: string) => void;
  /** The sale and web-order screens report their work in progress here. */
  reportWork: (flags: WorkFlags) => void;
  /** The catalog was asked to open its create form (`products:new`). */
  createProduct: boolean;
  /** The catalog took the create-form request. */
  onCreateProductHandled: () => void;
}

export type ModuleScreen = (context: ModuleScreenContext) => ReactNode;

export const moduleScreens: Partial<Record<KnownModule, ModuleScreen>> = {
  cash: cashModuleScreen,
  pos: posModuleScreen,
  settings: (context) => (
    <SettingsScreen
      apiClient={context.apiClient}
      organizationId={context.organization.id}
      profile={context.profile}
      permissions={context.permissions}
      saveBusinessProfile={context.saveBusinessProfile}
      desktopRelease={context.desktopRelease}
      siteUrl={context.siteUrl}
      hardwareBridge={context.hardwareBridge}
      tabScreens={{
        hardware: () => (
          <DeviceRegistry
            apiClient={context.apiClient}
            organizationId={context.organization.id}
            branchId={context.branch.id}
            permissions={context.permissions}
            hardwareBridge={context.hardwareBridge}
          />
        ),
      }}
    />
  ),
};

/** The assistant opened by "VESKAR AI"; absent until its area is built. */
export const assistantPanel: ((context: ModuleScreenContext & { onClose: () => void }) => ReactNode) | null = null;
