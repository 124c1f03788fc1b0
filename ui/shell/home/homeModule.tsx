// The "home" module: the panel every session starts on.
import type { ModuleDescriptor } from "../../core/modules/contract";
import { homeCapabilities } from "./capabilities";
import { HomeScreen } from "./HomeScreen";

export const homeModule: ModuleDescriptor = {
  id: "home",
  opens: ["home"],
  screen: (context) => (
    <HomeScreen
      api={context.apiClient}
      organizationId={context.organization.id}
      branch={context.branch}
      profileKey={context.profile.profileKey}
      presets={context.profile.presets}
      navigation={context.modules.list}
      can={homeCapabilities({ permissions: context.permissions, profile: context.profile, modules: context.modules })}
      onNavigate={context.onNavigate}
    />
  ),
};
