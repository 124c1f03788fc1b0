import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import "./styles.css";
import { currentBuildConfig } from "../core/config";
import { isDesktopHost } from "../core/host";
import { hostFetch } from "../core/http";
import { CloseGuard, OfflineSync } from "../core/offline";
import { app, appWindow } from "../core/platform";
import { AuthProvider } from "../core/session/AuthProvider";
import { createDesktopApiClient } from "../core/session/desktopClient";
import { createStartReads } from "../core/session/startReads";
import { hasRememberedChoice } from "../core/session/workspace";
import { browserAddress, browserStorage } from "../core/session/WorkspaceProvider";
import { mayHaveStoredSession } from "../core/session/storedSessionHint";
import { createHardwareBridge } from "../core/hardware/hardware";
import { lazyModule, type LazyModuleShape } from "../core/modules/lazyModule";
import type { ModuleDescriptor } from "../core/modules/contract";
import { createModuleRegistry } from "../core/modules/registry";
import { moduleLoadingViews } from "../shell/ModuleLoading";
import { createDesktopRelease } from "../shell/release/desktopRelease";
import { SessionGate, workspaceGateLoader } from "../shell/session";
import { accessibleStorage, findRoot, startDesktop } from "../shell/startup/desktopStartup";
import type { EffectiveTheme } from "../shell/theme/theme";
import { ThemeProvider } from "../shell/theme/ThemeProvider";
import { LazyWorkspaceShell, shellLoader } from "./lazyShell";

// Every module above has run: the start-up bench reads where the script's own work begins.
performance.mark("veskar:script-run");
const root = findRoot(document);
const inHost = isDesktopHost();
const storage = accessibleStorage(() => window.localStorage);

const desktop = startDesktop({
  config: currentBuildConfig(),
  clientParts: (config) => createDesktopApiClient(config, inHost, storage),
  offlineSync: (client, tokenStore) => new OfflineSync(client, tokenStore),
  closeGuard: () => new CloseGuard(),
  release: createDesktopRelease,
  getVersion: app.version,
  fetch: hostFetch,
  storage,
});
const { client, offlineSync, closeGuard, desktopRelease } = desktop;
const onPendingSaleChange = (pending: boolean, locked: boolean) => closeGuard.onPendingSaleChange(pending, locked);
document.documentElement.setAttribute("data-runtime", "desktop");
// One bridge to the host's hardware commands for the whole interface.
const hardwareBridge = inHost ? createHardwareBridge() : null;

// Every module of the interface, one entry each: the shell opens what is
// registered here. Each module's code is fetched the first time it is drawn
// (see `lazyModule`); the entry says what the module opens before it arrives.
const lazy = (shape: LazyModuleShape, load: () => Promise<ModuleDescriptor>) => lazyModule(shape, load, moduleLoadingViews);
const fiscal = () => import("../backoffice/fiscal/fiscalModule");
const homeModule = lazy({ id: "home", opens: ["home"] }, async () => (await import("../shell/home/homeModule")).homeModule);
const saleModule = lazy({ id: "sale", opens: ["pos"], keepMounted: true }, async () => {
  const [{ posModule }, { fiscalTicketActions }] = await Promise.all([import("../selling/sale/posModule"), fiscal()]);
  return posModule({ ticketActions: fiscalTicketActions });
});
const registry = createModuleRegistry([
  homeModule,
  lazy({ id: "queries", opens: ["queries"] }, async () => (await import("../shell/queries/queriesModule")).queriesModule),
  saleModule,
  lazy({ id: "cash", opens: ["cash"] }, async () => (await import("../selling/cash/cashModule")).cashModule),
  lazy({ id: "customers", opens: ["customers"] }, async () => {
    const [{ customersModule }, { fiscalCustomerDialog }] = await Promise.all([import("../selling/customers/customersModule"), fiscal()]);
    return customersModule({ fiscalDialog: fiscalCustomerDialog });
  }),
  lazy({ id: "layaways", opens: ["layaways"] }, async () => (await import("../selling/layaways/layawaysModule")).layawaysModule),
  lazy(
    { id: "appointments", opens: ["appointments"] },
    async () => (await import("../selling/appointments/appointmentsModule")).appointmentsModule,
  ),
  lazy({ id: "labels", opens: ["labels"] }, async () => (await import("../selling/labels/labelsModule")).labelsModule),
  lazy({ id: "catalog", opens: ["products", "physical-products"] }, async () => {
    const [{ catalogModule }, { productEditor }, { ProductFiscalSection }, { pricingEditorPanels }] = await Promise.all([
      import("../backoffice/catalog/catalogModule"),
      import("../backoffice/product-editor/productEditorSlot"),
      import("../backoffice/fiscal/ProductFiscalSection"),
      import("../backoffice/promotions/pricingModule"),
    ]);
    return catalogModule({
      editor: productEditor({
        fiscal: (context) => (panel) => <ProductFiscalSection apiClient={context.apiClient} {...panel} />,
        ...pricingEditorPanels,
      }),
    });
  }),
  lazy({ id: "inventory", opens: ["inventory"] }, async () => {
    const [{ inventoryModule }, { CameraScanDialog }] = await Promise.all([
      import("../backoffice/inventory/inventoryModule"),
      import("../selling/search/CameraScanDialog"),
    ]);
    return inventoryModule({ camera: CameraScanDialog });
  }),
  lazy(
    { id: "promotions", opens: ["promotions"] },
    async () => (await import("../backoffice/promotions/promotionsModule")).promotionsModule,
  ),
  lazy(
    { id: "pricing_rules", opens: ["pricing_rules"] },
    async () => (await import("../backoffice/promotions/pricingModule")).pricingModule,
  ),
  lazy(
    { id: "purchases", opens: ["purchases", "suppliers"] },
    async () => (await import("../backoffice/purchases/purchasesModule")).purchasesModule,
  ),
  lazy({ id: "reports", opens: ["reports"] }, async () => (await import("../backoffice/reports/reportsModule")).reportsModule),
  lazy({ id: "web-orders", opens: ["shop_orders"] }, async () => {
    const [{ webOrdersModule }, { OrderPaymentDialog }] = await Promise.all([
      import("../backoffice/web-orders/webOrdersModule"),
      import("../selling/checkout/OrderPaymentDialog"),
    ]);
    return webOrdersModule({ payment: OrderPaymentDialog });
  }),
  lazy({ id: "devices", settingsTabs: ["hardware"] }, async () => (await import("../selling/devices/devicesModule")).devicesModule),
  lazy(
    { id: "integrations", settingsTabs: ["integrations"] },
    async () => (await import("../online/integrations/integrationsModule")).integrationsModule,
  ),
  lazy({ id: "shop", settingsTabs: ["shop", "collections"] }, async () => (await import("../online/shop/shopModule")).shopModule),
  lazy({ id: "site", settingsTabs: ["site"] }, async () => (await import("../online/site/siteModule")).siteModule),
  lazy({ id: "help", opens: ["help"] }, async () => (await import("../online/help/helpModule")).helpModule),
  lazy({ id: "assistant", assistant: true }, async () => (await import("../online/assistant/assistantModule")).assistantModule),
  lazy({ id: "fiscal", settingsTabs: ["fiscal"] }, async () => (await fiscal()).fiscalModule),
  lazy({ id: "settings", opens: ["settings"] }, async () =>
    (await import("../shell/settings/settingsModule")).settingsModule(desktopRelease),
  ),
]);

// With a stored session the shell and the counter's first screens are fetched
// while the session is checked, not after; without one, once the sign-in
// screen is up and the cashier is typing. A remembered workspace says a
// session was left signed in before the vault has answered.
const preloadCounter = () => {
  void workspaceGateLoader().catch(() => undefined);
  void shellLoader().catch(() => undefined);
  for (const module of [homeModule, saleModule]) void module.preload().catch(() => undefined);
};
if (mayHaveStoredSession(storage) && hasRememberedChoice(storage)) preloadCounter();
desktop.tokenStore.get().then(
  (token) => (token ? preloadCounter() : setTimeout(preloadCounter, 1500)),
  () => setTimeout(preloadCounter, 1500),
);

// With a stored session the business profile is asked for alongside the session check.
const startReads = createStartReads({
  lastSession: () => offlineSync.cachedSession(),
  client,
  storage: browserStorage(),
  pathname: browserAddress.pathname,
});

// The window's own frame follows the page's theme.
const followTheme = (theme: EffectiveTheme) => {
  if (inHost) appWindow.setTheme(theme).catch(() => undefined);
};

// Drawn before the page's first frame: a start that left no session shows
// the sign-in screen in that frame, not a progress state first.
const reactRoot = createRoot(root);
flushSync(() =>
  reactRoot.render(
    <StrictMode>
      <ThemeProvider onThemeChange={followTheme}>
        <AuthProvider client={client} startReads={startReads} startSignedOut={inHost && !mayHaveStoredSession(storage)}>
          <SessionGate
            apiClient={client}
            runtime="desktop"
            onboardingUrl={desktop.onboardingUrl}
            unsyncedSales={() => offlineSync.unsyncedSales()}
            keptSales={offlineSync}
            earlyProfile={startReads.earlyProfile}
            renderShell={(context) => (
              <LazyWorkspaceShell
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
  ),
);
