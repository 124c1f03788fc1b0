// What the composition root puts in the catalog's editor place: the product
// editor bound to the session, with the panels other modules bring.
import type { ModuleScreenContext } from "../../core/modules/contract";
import type { ConditionsPanel, EditorPanel, ProductEditorProps } from "./editorSlots";
import { ProductEditor } from "./ProductEditor";

export interface ProductEditorPanels {
  /** "Precio mayoreo" (pricing rules). */
  wholesale?: (context: ModuleScreenContext) => EditorPanel;
  /** "Facturación / SAT (opcional)" (invoicing). */
  fiscal?: (context: ModuleScreenContext) => EditorPanel;
  /** "Configurar" of "Condiciones de precio" (pricing rules). */
  priceConditions?: (context: ModuleScreenContext) => ConditionsPanel;
}

/** The props the catalog gives its editor place. */
export type CatalogEditorProps = Omit<
  ProductEditorProps,
  "apiClient" | "profileKey" | "currency" | "wholesale" | "fiscal" | "priceConditions"
>;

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
      priceConditions={panels.priceConditions?.(context)}
    />
  );
