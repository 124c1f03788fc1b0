// What the composition root puts in the catalog's editor place: the product
// editor bound to the session, with the panels other modules bring.
import type { ModuleScreenContext } from "../../core/modules/contract";
import type { EditorPanel, ProductEditorProps } from "./editorSlots";
import { ProductEditor } from "./ProductEditor";

export interface ProductEditorPanels {
  /** "Precio mayoreo" (pricing rules). */
  wholesale?: (context: ModuleScreenContext) => EditorPanel;
  /** "Facturación / SAT (opcional)" (invoicing). */
  fiscal?: (context: ModuleScreenContext) => EditorPanel;
}

/** The props the catalog gives its editor place. */
export type CatalogEditorProps = Omit<ProductEditorProps, "apiClient" | "profileKey" | "currency" | "wholesale" | "fiscal">;

export const productEditor =
  (panels: ProductEditorPanels = {}) =>
  (context: ModuleScreenContext) =>
  (props: CatalogEditorProps) => (
    <ProductEditor
      {...props}
      key={props.productId ?? "new"}
      apiClient={context.apiClient}
      profileKey={context.profile.profileKey}
      currency={context.organization.currency}
      wholesale={panels.wholesale?.(context)}
      fiscal={panels.fiscal?.(context)}
    />
  );
