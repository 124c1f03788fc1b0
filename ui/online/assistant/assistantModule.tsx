// The assistant ("VESKAR AI"), shown in the shell's side drawer.
import type { ReactNode } from "react";
import type { ModuleDescriptor, ModuleScreenContext } from "../../core/modules/contract";
import { requestGuide } from "../../core/modules/helpLinks";
import type { Warehouse } from "../../core/records/masterData";
import { AssistantPanel } from "./AssistantPanel";

export interface AssistantParts {
  /** The catalog's product import (analysis and review), for the guided import; `onBack` leaves it for the catalog. */
  productImport?: (context: ModuleScreenContext, props: { warehouses: readonly Warehouse[]; onBack: () => void }) => ReactNode;
}

export const assistantModule = (parts: AssistantParts = {}): ModuleDescriptor => ({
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
        productImport={
          parts.productImport
            ? ({ warehouses, onDone }) =>
                parts.productImport?.(context, {
                  warehouses,
                  onBack: () => {
                    onDone();
                    context.onNavigate("products");
                  },
                })
            : undefined
        }
      />
    );
  },
});
