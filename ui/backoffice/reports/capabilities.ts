// What the reports screen may show: its sections, export, the dashboard's extra panels
// and the modules it links to.
import { capabilityHelpers, type CapabilityInputs } from "../../core/modules/capabilities";
import type { DashboardCan } from "./Dashboard";
import { visibleSections, type VisibleSection } from "./reportSections";

export interface ReportsCapabilities {
  sections: VisibleSection[];
  export: boolean;
  dashboard: DashboardCan;
  openModule: (moduleId: string) => boolean;
}

export function reportsCapabilities(inputs: CapabilityInputs): ReportsCapabilities {
  const { has, feature, inList } = capabilityHelpers(inputs);
  const t = inputs.profile.terminology;
  return {
    sections: visibleSections(inputs.permissions, inputs.profile.enabledFeatures, {
      customers: t.customerPlural,
      sales: t.salePlural,
      appointments: t.appointmentPlural,
      services: t.servicePlural,
    }),
    export: has("reports.export"),
    dashboard: {
      products: has("reports.products"),
      inventory: has("reports.inventory") && feature("inventory"),
      openSale: inList("pos"),
      appointments: feature("appointments"),
    },
    openModule: (id) => inList(id),
  };
}
