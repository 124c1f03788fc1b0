import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";
import { currentBuildConfig } from "../core/config";
import { isDesktopHost } from "../core/host";
import { hostFetch } from "../core/http";
import { CloseGuard, OfflineSync } from "../core/offline";
import { app, appWindow } from "../core/platform";
import { AuthProvider } from "../core/session/AuthProvider";
import { createDesktopApiClient } from "../core/session/desktopClient";
import { createHardwareBridge } from "../core/hardware/hardware";
import { createModuleRegistry } from "../core/modules/registry";
import { catalogModule } from "../backoffice/catalog/catalogModule";
import { productEditor } from "../backoffice/product-editor/productEditorSlot";
import { ProductFiscalSection } from "../backoffice/fiscal/ProductFiscalSection";
import { inventoryModule } from "../backoffice/inventory/inventoryModule";
import { promotionsModule } from "../backoffice/promotions/promotionsModule";
import { pricingEditorPanels, pricingModule } from "../backoffice/promotions/pricingModule";
import { purchasesModule } from "../backoffice/purchases/purchasesModule";
import { reportsModule } from "../backoffice/reports/reportsModule";
import { webOrdersModule } from "../backoffice/web-orders/webOrdersModule";
import { OrderPaymentDialog } from "../selling/checkout/OrderPaymentDialog";
import { fiscalCustomerDialog, fiscalModule, fiscalTicketActions } from "../backoffice/fiscal/fiscalModule";
import { appointmentsModule } from "../selling/appointments/appointmentsModule";
import { cashModule } from "../selling/cash/cashModule";
import { customersModule } from "../selling/customers/customersModule";
import { devicesModule } from "../selling/devices/devicesModule";
import { labelsModule } from "../selling/labels/labelsModule";
import { layawaysModule } from "../selling/layaways/layawaysModule";
import { integrationsModule } from "../online/integrations/integrationsModule";
import { shopModule } from "../online/shop/shopModule";
import { siteModule } from "../online/site/siteModule";
import { helpModule } from "../online/help/helpModule";
import { assistantModule } from "../online/assistant/assistantModule";
import { posModule } from "../selling/sale/posModule";
import { CameraScanDialog } from "../selling/search/CameraScanDialog";
import { homeModule } from "../shell/home/homeModule";
import { queriesModule } from "../shell/queries/queriesModule";
import { settingsModule } from "../shell/settings/settingsModule";
import { createDesktopRelease } from "../shell/release/desktopRelease";
import { SessionGate } from "../shell/session";
import { accessibleStorage, findRoot, startDesktop } from "../shell/startup/desktopStartup";
import type { EffectiveTheme } from "../shell/theme/theme";
import { ThemeProvider } from "../shell/theme/ThemeProvider";
import { WorkspaceShell } from "../shell/WorkspaceShell";

// Every module above has run: the start-up bench reads where the script's own work begins.
performance.mark("veskar:script-run");
const root = findRoot(document);
const inHost = isDesktopHost();

const desktop = startDesktop({
  config: currentBuildConfig(),
  clientParts: (config) => createDesktopApiClient(config, inHost),
  offlineSync: (client, tokenStore) => new OfflineSync(client, tokenStore),
  closeGuard: () => new CloseGuard(),
  release: createDesktopRelease,
  getVersion: app.version,
  fetch: hostFetch,
  storage: accessibleStorage(() => window.localStorage),
});
const { client, offlineSync, closeGuard, desktopRelease } = desktop;
const onPendingSaleChange = (pending: boolean, locked: boolean) => closeGuard.onPendingSaleChange(pending, locked);
document.documentElement.setAttribute("data-runtime", "desktop");
// One bridge to the host's hardware commands for the whole interface.
const hardwareBridge = inHost ? createHardwareBridge() : null;

// Every module of the interface, one line each: the shell opens what is registered here.
const registry = createModuleRegistry([
  homeModule,
  queriesModule,
  posModule({ ticketActions: fiscalTicketActions }),
  cashModule,
  customersModule({ fiscalDialog: fiscalCustomerDialog }),
  layawaysModule,
  appointmentsModule,
  labelsModule,
  catalogModule({
    editor: productEditor({
      fiscal: (context) => (panel) => <ProductFiscalSection apiClient={context.apiClient} {...panel} />,
      ...pricingEditorPanels,
    }),
  }),
  inventoryModule({ camera: CameraScanDialog }),
  promotionsModule,
  pricingModule,
  purchasesModule,
  reportsModule,
  webOrdersModule({ payment: OrderPaymentDialog }),
  devicesModule,
  integrationsModule,
  shopModule,
  siteModule,
  helpModule,
  assistantModule,
  fiscalModule,
  settingsModule(desktopRelease),
]);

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
          onboardingUrl={desktop.onboardingUrl}
          unsyncedSales={() => offlineSync.unsyncedSales()}
          keptSales={offlineSync}
          renderShell={(context) => (
            <WorkspaceShell
              context={context}
              apiClient={client}
              runtime="desktop"
              offlineSync={offlineSync}
              desktopRelease={desktopRelease}
              hardwareBridge={hardwareBridge}
              onWorkInProgressChange={onPendingSaleChange}
              registry={registry}
            />
          )}
        />
      </AuthProvider>
    </ThemeProvider>
  </StrictMode>,
);
