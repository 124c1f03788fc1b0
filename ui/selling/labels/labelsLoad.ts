// The reads and writes of the labels screen over the API client.
import type { ApiClient } from "../../core/api/client";
import { counterDevices, chooseDevice } from "../../core/hardware/hardware";
import type { HardwareDevice } from "../../core/records/devices";
import { parseLabelTemplates, parseLabelVariants, type LabelTemplate, type LabelVariant } from "../../core/records/labels";
import type { PriceList } from "../../core/records/masterData";

export type LabelsApi = Pick<
  ApiClient,
  | "listLabelTemplates"
  | "createLabelTemplate"
  | "updateLabelTemplate"
  | "listLabelVariants"
  | "generateInternalCode"
  | "listPriceLists"
  | "listHardwareDevices"
>;

export interface LabelsPreparation {
  templates: LabelTemplate[];
  priceLists: PriceList[];
}

export async function prepareLabels(api: LabelsApi, organizationId: string): Promise<LabelsPreparation> {
  const [templates, priceLists] = await Promise.all([api.listLabelTemplates(organizationId), api.listPriceLists(organizationId)]);
  return { templates: parseLabelTemplates(templates), priceLists };
}

export interface VariantPage {
  rows: LabelVariant[];
  nextCursor: string | null;
}

export async function searchVariants(
  api: LabelsApi,
  organizationId: string,
  priceListId: string,
  search: string,
  cursor?: string,
): Promise<VariantPage> {
  const page = await api.listLabelVariants(organizationId, {
    priceListId,
    search: search.trim(),
    limit: 20,
    ...(cursor ? { cursor } : {}),
  });
  return { rows: parseLabelVariants(page.data), nextCursor: page.nextCursor };
}

/** The queued variants' rows in another price list. */
export async function variantsInList(
  api: LabelsApi,
  organizationId: string,
  priceListId: string,
  variantIds: string[],
): Promise<LabelVariant[]> {
  const page = await api.listLabelVariants(organizationId, { priceListId, variantIds, limit: 50 });
  return parseLabelVariants(page.data);
}

/** The branch's label printer; a failing device list counts as none. */
export async function labelPrinter(api: LabelsApi, organizationId: string, branchId: string): Promise<HardwareDevice | null> {
  return chooseDevice(
    await counterDevices((org, filter) => api.listHardwareDevices(org, filter), organizationId, branchId, null),
    "label_printer",
  );
}
