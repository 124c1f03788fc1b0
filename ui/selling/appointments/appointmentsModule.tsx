// The "appointments" module: the branch's agenda, named with the business profile's words.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { AppointmentsScreen } from "./AppointmentsScreen";
import { appointmentCapabilities } from "./capabilities";

export const appointmentsModule: ModuleDescriptor = {
  id: "appointments",
  opens: ["appointments"],
  screen: (context) => (
    <AppointmentsScreen
      apiClient={context.apiClient}
      organization={context.organization}
      branchId={context.branch.id}
      can={appointmentCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
      words={{
        appointments: context.profile.terminology.appointmentPlural,
        provider: context.profile.terminology.providerSingular,
        customer: context.profile.terminology.customerSingular,
      }}
    />
  ),
};
