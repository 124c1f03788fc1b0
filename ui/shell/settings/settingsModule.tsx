// "Configuración" as a module: the shell's own tabs (business profile, about)
// and the tabs other modules fill through their descriptors.
import type { ModuleDescriptor } from "../../core/modules/contract";
import type { DesktopReleaseChecker } from "../release/desktopRelease";
import { SettingsScreen } from "./SettingsScreen";

export function settingsModule(desktopRelease: DesktopReleaseChecker | null): ModuleDescriptor {
  return {
    id: "settings",
    opens: ["settings"],
    screen: (context) => (
      <SettingsScreen
        apiClient={context.apiClient}
        organizationId={context.organization.id}
        profile={context.profile}
        permissions={context.permissions}
        saveBusinessProfile={context.saveBusinessProfile}
        desktopRelease={desktopRelease}
        siteUrl={context.siteUrl}
        tabScreens={context.settingsTabs}
        context={context}
      />
    ),
  };
}
