// The help screen ("Ayuda"), always in the navigation.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { HelpScreen } from "./HelpScreen";

export const helpModule: ModuleDescriptor = {
  id: "help",
  opens: ["help"],
  screen: (context) => (
    <HelpScreen
      apiClient={context.apiClient}
      organizationId={context.organization.id}
      permissions={context.permissions}
      availableModules={[...context.modules.list.map((item) => item.id), ...context.modules.extras.map((entry) => entry.id)]}
      onNavigate={context.onNavigate}
      onOpenAssistant={context.openAssistant}
    />
  ),
};
