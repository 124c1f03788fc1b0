// The "products" module (and "physical-products" in the service profiles): the catalog.
import type { ModuleDescriptor, ModuleScreenContext } from "../../core/modules/contract";
import { catalogCapabilities } from "./capabilities";
import { CatalogScreen } from "./CatalogScreen";
import type { ProductEditorSlot } from "./EditorSlot";

export interface CatalogSlots {
  /** The product editor; without it the editor place says it is coming. */
  editor?: (context: ModuleScreenContext) => ProductEditorSlot;
}

export const catalogModule = (slots: CatalogSlots = {}): ModuleDescriptor => ({
  id: "catalog",
  opens: ["products", "physical-products"],
  screen: (context) => (
    <CatalogScreen
      key={context.moduleId}
      api={context.apiClient}
      organizationId={context.organization.id}
      branchId={context.branch.id}
      can={catalogCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules }, context.moduleId)}
      createProduct={context.createProduct}
      onCreateProductHandled={context.onCreateProductHandled}
      entry={context.entry}
      onNavigate={context.onNavigate}
      onAssistant={context.openAssistant ? () => context.openAssistant?.("import") : null}
      editor={slots.editor?.(context)}
    />
  ),
});
