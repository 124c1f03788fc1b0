// The assistant ("VESKAR AI"), shown in the shell's side drawer.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { requestGuide } from "../../core/modules/helpLinks";
import { AssistantPanel } from "./AssistantPanel";

export const assistantModule: ModuleDescriptor = {
  id: "assistant",
  assistant: (context) => {
    // A new organization, branch or user gets an empty drawer of its own.
    const key = `${context.organization.id}:${context.branch.id}:${context.user.id}`;
    return (
      <AssistantPanel
        key={key}
        memoryKey={key}
        apiClient={context.apiClient}
        organizationId={context.organization.id}
        branchId={context.branch.id}
        timeZone={context.organization.timezone}
        profileKey={context.profile.profileKey}
        canImport={context.permissions.includes("products.manage")}
        migrationIntent={context.migrationIntent}
        onClose={context.onClose}
        onViewServices={() => context.onNavigate("products")}
        onOpenGuide={(guideId) => {
          requestGuide(guideId);
          context.onNavigate("help");
        }}
        onViewProducts={() => context.onNavigate("products")}
      />
    );
  },
};
