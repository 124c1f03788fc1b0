// The tabs of the settings screen and who sees them.

import type { SettingsTabId } from "../../core/modules/moduleIds";

export type { SettingsTabId };

export interface SettingsTab {
  id: SettingsTabId;
  label: string;
}

const TABS: readonly (SettingsTab & { anyOf: readonly string[] | "release" })[] = [
  { id: "business", label: "Negocio", anyOf: ["business_profile.view", "business_profile.manage"] },
  { id: "hardware", label: "Dispositivos", anyOf: ["hardware.view", "hardware.manage"] },
  { id: "fiscal", label: "Facturación", anyOf: ["fiscal.view", "fiscal.manage"] },
  { id: "site", label: "Sitio web", anyOf: ["public_site.manage"] },
  { id: "shop", label: "Tienda en línea", anyOf: ["shop.manage"] },
  { id: "collections", label: "Colecciones web", anyOf: ["shop.manage"] },
  { id: "integrations", label: "Integraciones", anyOf: ["organization.manage"] },
  { id: "about", label: "Acerca de VESKAR", anyOf: "release" },
];

export function visibleSettingsTabs(permissions: readonly string[], hasReleaseChecker: boolean): SettingsTab[] {
  const granted = new Set(permissions);
  return TABS.filter((tab) => (tab.anyOf === "release" ? hasReleaseChecker : tab.anyOf.some((key) => granted.has(key)))).map(
    ({ id, label }) => ({ id, label }),
  );
}

/** The tab shown: the chosen one while visible, else the first visible one. */
export function openSettingsTab(chosen: SettingsTabId | null, visible: readonly SettingsTab[]): SettingsTabId | null {
  if (chosen !== null && visible.some((tab) => tab.id === chosen)) return chosen;
  return visible[0]?.id ?? null;
}
