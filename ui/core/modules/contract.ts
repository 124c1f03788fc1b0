// What the shell gives a module screen and what a module gives the shell.
// This file imports no screen: features depend on it, the shell depends on
// it, and the composition root (assets/main.tsx) joins them.
import type { ReactNode } from "react";
import type { HardwareBridge } from "../hardware/hardware";
import type { OfflineClient } from "../offline/engine";
import type { BusinessProfile, BusinessProfileInput, NavigationItem } from "../records/businessProfile";
import type { Branch, Organization, SessionUser } from "../records/session";
import type { Runtime } from "../session/types";
import type { KnownModule, SettingsTabId } from "./moduleIds";

export type { Runtime };

/**
 * The client the screens use: the API client, or on the desktop the offline
 * engine's decorated client (whose `completeSale` may answer a locally kept sale).
 */
export type ShellApiClient = OfflineClient;

/** What a screen reports: work would be lost by leaving (pending); an outcome is awaited (locked). */
export interface WorkFlags {
  pending: boolean;
  locked: boolean;
}

export const IDLE_WORK: WorkFlags = { pending: false, locked: false };

/** A module the shell can open: its identifier and the label it shows. */
export interface ModuleEntry {
  id: string;
  label: string;
}

export interface ShellModules {
  /** The profile's navigation the user may use, in profile order. */
  list: NavigationItem[];
  /** Extra modules that are available, in the order suppliers, queries, physical-products, settings, home, help. */
  extras: ModuleEntry[];
  /** The permission keys that made `queries` available (empty when it is not). */
  queryPermissions: string[];
}

export interface ModuleScreenContext {
  /** The module being shown (`products` and `physical-products` share the catalog). */
  moduleId: string;
  /** Whether this screen is the one on view (a kept-mounted screen stays alive while hidden). */
  active: boolean;
  /**
   * Counts the user's navigations. A screen is mounted afresh when it is entered from another one, but a
   * link to the screen already on view (the assistant's "Ver productos" over the catalog) only changes this
   * count: a screen that shows records written elsewhere reloads them when it changes.
   */
  entry: number;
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
  /** Public site origin, without a trailing `/`. */
  siteUrl: string;
  saveBusinessProfile: (input: BusinessProfileInput) => Promise<BusinessProfile>;
  /** Shell navigation: a module identifier or `products:new`. */
  onNavigate: (target: string) => void;
  /** Work in progress of this screen; the shell guards navigation, sign-out and closing with it. */
  reportWork: (flags: WorkFlags) => void;
  /** The catalog was asked to open its create form (`products:new`). */
  createProduct: boolean;
  /** The catalog took the create-form request. */
  onCreateProductHandled: () => void;
  /** Settings tabs filled by the modules (the settings screen shows them). */
  settingsTabs: Partial<Record<SettingsTabId, ModuleScreen>>;
  /** Opens the assistant's drawer (`import`: asking it for a product import); absent where no assistant is registered. */
  openAssistant?: (request?: "import") => void;
}

export type ModuleScreen = (context: ModuleScreenContext) => ReactNode;

/** `migrationIntent` grows each time a screen asks the assistant for a product import. */
export type AssistantPanel = (context: ModuleScreenContext & { onClose: () => void; migrationIntent: number }) => ReactNode;

/**
 * One module as the composition root registers it. A module may open as one
 * or more navigation entries, fill settings tabs, or provide the assistant.
 */
export interface ModuleDescriptor {
  /** A name for the module itself (a folder name), unique in the registry. */
  id: string;
  /** The navigation entries this screen opens for. */
  opens?: readonly KnownModule[];
  screen?: ModuleScreen;
  /** The screen stays mounted while another module is on view (the sale keeps its cart and its scans). */
  keepMounted?: boolean;
  /** Starts, when the shell comes up, the reads the screen needs first, before anyone opens it (the sale's lists). */
  prepare?: (context: ModuleScreenContext) => void;
  settingsTabs?: Partial<Record<SettingsTabId, ModuleScreen>>;
  assistant?: AssistantPanel;
}
