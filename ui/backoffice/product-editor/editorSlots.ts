// What the editor receives from the catalog and the panels other modules fill.
import type { ReactNode } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import type { Brand, Category, PriceList, Unit, Warehouse } from "../../core/records/masterData";

/** A panel another module puts in the editor (fiscal data, wholesale price). */
export interface EditorPanelProps {
  organizationId: string;
  /** The product being edited; null for a new one. */
  productId: string | null;
  /** The panel's pending save (null while unchanged); the editor runs it after the product is saved. */
  onSaverChange: (saver: ((productId: string) => Promise<void>) | null) => void;
  /** The panel loads or saves: the editor does not save meanwhile. */
  onBusyChange: (busy: boolean) => void;
  /** The panel's data failed to load: saving would lose it. */
  onLoadFailedChange?: (failed: boolean) => void;
  /** What the panel's pending change breaks (null when it may be saved): the editor does not save meanwhile. */
  onProblemChange?: (problem: string | null) => void;
}
export type EditorPanel = (props: EditorPanelProps) => ReactNode;

/** "Configurar" of the price conditions: opens the advanced conditions for the saved product. */
export interface ConditionsPanelProps {
  organizationId: string;
  /** The saved product; null while it has not been saved. */
  productId: string | null;
  productName: string;
  /** A price list was created there: the catalog's lists reload. */
  onPriceListCreated: () => void;
}
export type ConditionsPanel = (props: ConditionsPanelProps) => ReactNode;

export interface EditorCapabilities {
  manage: boolean;
  adjustInventory: boolean;
  categories: boolean;
  brands: boolean;
  prices: boolean;
  priceRules: boolean;
  fiscalData: boolean;
  webShop: boolean;
}

export interface ProductEditorProps {
  apiClient: ShellApiClient;
  organizationId: string;
  mode: "products" | "services";
  /** The product to edit; null creates one. */
  productId: string | null;
  can: EditorCapabilities;
  profileKey: string;
  currency: string;
  reference: { categories: Category[]; brands: Brand[]; units: Unit[]; priceLists: PriceList[] };
  /** The branch's active warehouses. */
  warehouses: Warehouse[];
  onReferenceChange: () => void;
  onSaved: (productId: string) => void;
  onCancel: () => void;
  /** Slots: the wholesale price (pricing rules) and the SAT data (invoicing). */
  wholesale?: EditorPanel;
  fiscal?: EditorPanel;
  priceConditions?: ConditionsPanel;
}
