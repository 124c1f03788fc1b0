// "Configuración": the tabs the user may open. The business profile editor
// and the application panel live here; the other tabs are filled in by the
// screens of their own areas.
import { useState, type ReactNode } from "react";
import type { ApiClient } from "../../core/api";
import type { BusinessProfile, BusinessProfileInput } from "../../core/records/businessProfile";
import { Tabs } from "../../kit";
import { AboutPanel } from "../release/AboutPanel";
import type { ModuleScreen, ModuleScreenContext } from "../../core/modules/contract";
import type { DesktopReleaseChecker } from "../release/desktopRelease";
import { ComingSoon } from "../ComingSoon";
import { BusinessProfileEditor } from "./BusinessProfileEditor";
import { openSettingsTab, visibleSettingsTabs, type SettingsTabId } from "./settingsTabs";

export interface SettingsScreenProps {
  apiClient: Pick<ApiClient, "uploadOrganizationLogo">;
  organizationId: string;
  profile: BusinessProfile;
  permissions: readonly string[];
  saveBusinessProfile: (input: BusinessProfileInput) => Promise<BusinessProfile>;
  desktopRelease: DesktopReleaseChecker | null;
  /** Public site origin for the application panel's links. */
  siteUrl: string;
  /** Screens of other modules for their tabs; a tab without one shows a placeholder. */
  tabScreens?: Partial<Record<SettingsTabId, ModuleScreen>>;
  /** What the other modules' tab screens receive. */
  context?: ModuleScreenContext;
}

export function SettingsScreen(props: SettingsScreenProps) {
  const { permissions, desktopRelease } = props;
  const [chosen, setChosen] = useState<SettingsTabId | null>(null);
  const tabs = visibleSettingsTabs(permissions, desktopRelease !== null);
  const open = openSettingsTab(chosen, tabs);

  const content = (id: SettingsTabId): ReactNode => {
    if (id === "business") {
      return (
        <BusinessProfileEditor
          apiClient={props.apiClient}
          organizationId={props.organizationId}
          profile={props.profile}
          canManage={permissions.includes("business_profile.manage")}
          saveBusinessProfile={props.saveBusinessProfile}
        />
      );
    }
    if (id === "about" && desktopRelease) return <AboutPanel release={desktopRelease} siteUrl={props.siteUrl} />;
    const screen = props.tabScreens?.[id];
    return screen && props.context ? (
      screen(props.context)
    ) : (
      <ComingSoon name={tabs.find((tab) => tab.id === id)?.label ?? "Configuración"} />
    );
  };

  return (
    <div className="vk-screen vk-settings">
      <header className="vk-heading-block">
        <p className="vk-heading-block__eyebrow">Negocio</p>
        <h1 className="vk-heading-block__title">Configuración</h1>
        <p className="vk-heading-block__text">Ajusta las opciones disponibles para tu negocio.</p>
      </header>
      {open ? (
        <Tabs
          label="Secciones de configuración"
          className="vk-settings__tabs"
          value={open}
          onValueChange={(value) => setChosen(tabs.find((tab) => tab.id === value)?.id ?? null)}
          items={tabs.map((tab) => ({ value: tab.id, label: tab.label, content: content(tab.id) }))}
        />
      ) : null}
    </div>
  );
}
