// Integration tokens and webhooks, shown as the settings tab "Integraciones".
import type { ModuleDescriptor } from "../../core/modules/contract";
import { IntegrationsScreen } from "./IntegrationsScreen";

export const integrationsModule: ModuleDescriptor = {
  id: "integrations",
  settingsTabs: {
    integrations: (context) => (
      <IntegrationsScreen apiClient={context.apiClient} organizationId={context.organization.id} timeZone={context.organization.timezone} />
    ),
  },
};
