// The registry the shell reads: which screen opens for which navigation
// entry, which settings tabs are filled, and the assistant. Built once at the
// composition root from the modules' descriptors.
import type { KnownModule, SettingsTabId } from "./moduleIds";
import type { AssistantPanel, ModuleDescriptor, ModuleScreen, ModuleScreenContext } from "./contract";

export interface ModuleRegistry {
  screen(moduleId: string): ModuleScreen | undefined;
  keepMounted(moduleId: string): boolean;
  /** Lets the module that opens `moduleId` start its first reads (nothing when it has none). */
  prepare(moduleId: string, context: ModuleScreenContext): void;
  readonly settingsTabs: Partial<Record<SettingsTabId, ModuleScreen>>;
  readonly assistant: AssistantPanel | null;
}

/** Two modules claiming one entry, tab or the assistant is a wiring mistake: it fails at start-up, not later. */
export function createModuleRegistry(descriptors: readonly ModuleDescriptor[]): ModuleRegistry {
  const screens = new Map<string, { screen: ModuleScreen; keepMounted: boolean; prepare?: ModuleDescriptor["prepare"] }>();
  const settingsTabs: Partial<Record<SettingsTabId, ModuleScreen>> = {};
  let assistant: AssistantPanel | null = null;
  const ids = new Set<string>();

  for (const descriptor of descriptors) {
    if (ids.has(descriptor.id)) throw new Error(`Módulo registrado dos veces: ${descriptor.id}`);
    ids.add(descriptor.id);
    if (descriptor.screen) {
      for (const entry of descriptor.opens ?? []) {
        if (screens.has(entry)) throw new Error(`Dos módulos abren ${entry}`);
        screens.set(entry, { screen: descriptor.screen, keepMounted: descriptor.keepMounted === true, prepare: descriptor.prepare });
      }
    }
    for (const [tab, screen] of Object.entries(descriptor.settingsTabs ?? {}) as [SettingsTabId, ModuleScreen][]) {
      if (settingsTabs[tab]) throw new Error(`Dos módulos llenan la pestaña ${tab}`);
      settingsTabs[tab] = screen;
    }
    if (descriptor.assistant) {
      if (assistant) throw new Error("Dos módulos dan el asistente");
      assistant = descriptor.assistant;
    }
  }

  return {
    screen: (moduleId) => screens.get(moduleId as KnownModule)?.screen,
    keepMounted: (moduleId) => screens.get(moduleId)?.keepMounted === true,
    prepare: (moduleId, context) => screens.get(moduleId)?.prepare?.(context),
    settingsTabs,
    assistant,
  };
}
