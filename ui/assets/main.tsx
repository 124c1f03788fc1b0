import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";
import { currentBuildConfig } from "../core/config";
import { isDesktopHost } from "../core/host";
import { appWindow } from "../core/platform";
import { AuthProvider } from "../core/session/AuthProvider";
import { createDesktopApiClient } from "../core/session/desktopClient";
import { SessionGate, WorkspacePlaceholder } from "../shell/session";
import type { EffectiveTheme } from "../shell/theme/theme";
import { ThemeProvider } from "../shell/theme/ThemeProvider";

const root = document.getElementById("root");
if (!root) throw new Error("No se encontró el elemento raíz de VESKAR POS Desktop.");

const config = currentBuildConfig();
const inHost = isDesktopHost();
const { client } = createDesktopApiClient(config, inHost);
document.documentElement.setAttribute("data-runtime", "desktop");

// The window's own frame follows the page's theme.
const followTheme = (theme: EffectiveTheme) => {
  if (inHost) appWindow.setTheme(theme).catch(() => undefined);
};

createRoot(root).render(
  <StrictMode>
    <ThemeProvider onThemeChange={followTheme}>
      <AuthProvider client={client}>
        <SessionGate
          apiClient={client}
          runtime="desktop"
          onboardingUrl={`${config.publicSiteOrigin}/onboarding`}
          renderShell={(context) => <WorkspacePlaceholder {...context} />}
        />
      </AuthProvider>
    </ThemeProvider>
  </StrictMode>,
);
