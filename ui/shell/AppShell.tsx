/**
 * The application shell: header, navigation, the module area and the user
 * menu, shown once a user, organization, branch and business profile are
 * chosen. Render it inside a `ThemeProvider`, and create it anew (a `key` of
 * organization, branch and user) whenever one of those changes: nothing of
 * one workspace should survive into another.
 *
 * Props:
 * - `apiClient`            the API client (on the desktop, the offline engine's decorated client).
 * - `organization`, `branch`, `user`   the chosen workspace and the signed-in user.
 * - `permissions`          the membership's permission keys.
 * - `businessProfile`      the loaded profile; a new one (after a save) changes navigation and words at once.
 * - `saveBusinessProfile`  the workspace's save; resolves with the stored profile.
 * - `runtime`              `desktop`, `web` or `mobile`; written to the root as `data-runtime`.
 * - `offlineSync`          the sync status source for the header badge (null: "Actualizado").
 * - `desktopRelease`       the release checker; when given, settings and "Acerca de VESKAR" are always offered.
 * - `hardwareBridge`       handed to the sale, labels and settings screens.
 * - `googleLinking`        renders the expanded Google linking control; when given, the user menu offers
 *                          "Vincular cuenta de Google".
 * - `onSignOut`            the sign-out of the workspace gate (clear the workspace, then log out).
 * - `onWorkInProgressChange` receives the combined (pending, locked) flags of the screens after
 *                          every report, and (false, false) when the shell goes away
 *                          (the close guard's `onPendingSaleChange` on the desktop).
 * - `registry`             the modules' screens, settings tabs and assistant, assembled at the composition root.
 */
import { Menu as MenuIcon, Sparkles } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, type ReactNode } from "react";
import iconUrl from "../assets/veskar-icon-ui.png";
import { currentBuildConfig, PRODUCTION_PUBLIC_SITE_ORIGIN } from "../core/config";
import type { BusinessProfile, BusinessProfileInput } from "../core/records/businessProfile";
import type { Branch, Organization, SessionUser } from "../core/records/session";
import { Button, Dialog, Drawer, IconButton } from "../kit";
import { ComingSoon } from "./ComingSoon";
import type { HardwareBridge } from "../core/hardware/hardware";
import { isDirectNavigationType } from "../core/modules/businessTypes";
import type { ModuleScreenContext, Runtime, ShellApiClient, WorkFlags } from "../core/modules/contract";
import { isKnownModule } from "../core/modules/moduleIds";
import type { ModuleRegistry } from "../core/modules/registry";
import { NavigationPanel } from "./navigation/NavigationPanel";
import {
  activeModule,
  initialNavigation,
  isModuleAvailable,
  navigationLayout,
  navigationReducer,
  shellModules,
} from "./navigation/modules";
import { NotificationBell } from "./notifications/NotificationBell";
import type { DesktopReleaseChecker } from "./release/desktopRelease";
import { combineWork, type SyncStatusSource, type WorkByModule } from "./shellState";
import { SyncBadge } from "./SyncBadge";
import { countUnsynced, unsyncedSalesWarning } from "./unsyncedSales";
import { KeptSalesNotice, KeptSalesReview, useKeptSalesReview } from "./keptSales/KeptSalesReview";
import { useLeaveQuestion } from "./keptSales/UnsyncedSalesDialog";
import { UserMenu } from "./UserMenu";
import "./shell.css";

export interface AppShellProps {
  apiClient: ShellApiClient;
  organization: Organization;
  branch: Branch;
  user: SessionUser;
  permissions: readonly string[];
  businessProfile: BusinessProfile;
  saveBusinessProfile: (input: BusinessProfileInput) => Promise<BusinessProfile>;
  runtime: Runtime;
  offlineSync?: SyncStatusSource | null;
  desktopRelease?: DesktopReleaseChecker | null;
  hardwareBridge?: HardwareBridge | null;
  googleLinking?: () => ReactNode;
  onSignOut: () => void | Promise<void>;
  onWorkInProgressChange?: (pending: boolean, locked: boolean) => void;
  registry: ModuleRegistry;
}

export const PENDING_SIGN_OUT_QUESTION = "Hay una venta en progreso. ¿Descartarla y cerrar sesión?";

function publicSiteBase(client: ShellApiClient): string {
  const given = client.publicSiteBaseUrl?.replace(/\/+$/, "");
  if (given) return given;
  try {
    return currentBuildConfig().publicSiteOrigin;
  } catch {
    return PRODUCTION_PUBLIC_SITE_ORIGIN;
  }
}

function usePageIcon() {
  useEffect(() => {
    let link = document.querySelector<HTMLLinkElement>('link[rel="icon"]');
    if (!link) {
      link = document.createElement("link");
      link.rel = "icon";
      document.head.appendChild(link);
    }
    link.href = iconUrl;
  }, []);
}

export function AppShell(props: AppShellProps) {
  const { apiClient, organization, branch, user, permissions, businessProfile: profile, runtime } = props;
  const desktopRelease = props.desktopRelease ?? null;
  const profileKey = profile.profileKey;

  const modules = useMemo(
    () => shellModules({ profile, permissions, hasReleaseChecker: desktopRelease !== null }),
    [profile, permissions, desktopRelease],
  );
  const layout = useMemo(() => navigationLayout(modules, profileKey), [modules, profileKey]);

  const [navigation, dispatch] = useReducer(navigationReducer, initialNavigation);
  const active = activeModule(navigation.chosen, modules);

  // Work in progress of every screen that reports it; the ref answers at once, the state redraws.
  const work = useRef<WorkByModule>({});
  const [combined, setCombined] = useState<WorkFlags>(combineWork({}));
  const onWork = useRef(props.onWorkInProgressChange);
  onWork.current = props.onWorkInProgressChange;
  const report = useCallback((moduleId: string, flags: WorkFlags) => {
    work.current = { ...work.current, [moduleId]: { pending: flags.pending, locked: flags.locked } };
    const next = combineWork(work.current);
    setCombined(next);
    onWork.current?.(next.pending, next.locked);
  }, []);
  useEffect(() => () => onWork.current?.(false, false), []);

  const permissionsRef = useRef(permissions);
  permissionsRef.current = permissions;
  const modulesRef = useRef(modules);
  modulesRef.current = modules;
  const onNavigate = useCallback((target: string) => {
    dispatch({
      type: "navigate",
      target,
      context: { locked: combineWork(work.current).locked, modules: modulesRef.current, permissions: permissionsRef.current },
    });
  }, []);

  const onSignOut = props.onSignOut;
  const syncSource = props.offlineSync ?? null;
  const review = useKeptSalesReview(syncSource);
  const leaveQuestion = useLeaveQuestion(review.available);
  const askLeave = leaveQuestion.ask;
  const openReview = review.open;
  const signOut = useCallback(async () => {
    const now = combineWork(work.current);
    if (now.locked) return;
    if (now.pending && !window.confirm(PENDING_SIGN_OUT_QUESTION)) return;
    const warning = unsyncedSalesWarning(await countUnsynced(syncSource?.unsyncedSales?.bind(syncSource)));
    if (warning !== null) {
      const choice = await askLeave(warning, "signOut");
      if (choice === "review") openReview();
      if (choice !== "leave") return;
    }
    await onSignOut();
  }, [onSignOut, syncSource, askLeave, openReview]);

  useEffect(() => {
    document.documentElement.setAttribute("data-runtime", runtime);
  }, [runtime]);
  usePageIcon();

  // On the desktop a module change scrolls the module area back to the top.
  const main = useRef<HTMLElement>(null);
  useEffect(() => {
    if (runtime === "desktop" && main.current) main.current.scrollTop = 0;
  }, [active, runtime]);

  const [googleOpen, setGoogleOpen] = useState(false);
  const [assistantOpen, setAssistantOpen] = useState(false);
  const [migrationIntent, setMigrationIntent] = useState(0);
  const siteUrl = publicSiteBase(apiClient);

  const registry = props.registry;
  // One stable report function per module, so screens can depend on it.
  const reporters = useRef(new Map<string, (flags: WorkFlags) => void>());
  const reporterFor = (moduleId: string) => {
    let reporter = reporters.current.get(moduleId);
    if (!reporter) {
      reporter = (flags: WorkFlags) => report(moduleId, flags);
      reporters.current.set(moduleId, reporter);
    }
    return reporter;
  };
  const createHandled = useCallback(() => dispatch({ type: "createHandled" }), []);

  const context = (moduleId: string): ModuleScreenContext => ({
    moduleId,
    active: active === moduleId,
    entry: navigation.entry,
    apiClient,
    organization,
    branch,
    user,
    permissions,
    profile,
    modules,
    runtime,
    hardwareBridge: props.hardwareBridge ?? null,
    siteUrl,
    saveBusinessProfile: props.saveBusinessProfile,
    onNavigate,
    reportWork: reporterFor(moduleId),
    createProduct: moduleId === "products" && navigation.createProduct,
    onCreateProductHandled: createHandled,
    settingsTabs: registry.settingsTabs,
    openAssistant: registry.assistant
      ? (request?: "import") => {
          if (request === "import") setMigrationIntent((n) => n + 1);
          setAssistantOpen(true);
        }
      : undefined,
  });

  // The sale's first reads start with the shell, before its first frame is drawn: opening the sale from the
  // first screen then waits for none of them. Once per shell; another workspace or user brings a new shell.
  const prepareSale = useRef(isModuleAvailable(modules, "pos") ? () => registry.prepare("pos", context("pos")) : null);
  useLayoutEffect(() => {
    prepareSale.current?.();
  }, []);

  const backToFirst = () => onNavigate(modules.list[0]?.id ?? "settings");
  const renderScreen = (moduleId: string): ReactNode => {
    const screen = registry.screen(moduleId) ?? (moduleId === "physical-products" ? registry.screen("products") : undefined);
    if (screen) return screen(context(moduleId));
    const known = isKnownModule(moduleId);
    const label =
      layout.daily.concat(layout.further, layout.secondary).find((entry) => entry.id === moduleId)?.label ??
      (layout.home?.id === moduleId ? layout.home.label : null);
    return <ComingSoon name={known && label ? label : "módulos"} onBack={backToFirst} />;
  };

  const saleAlive = navigation.saleOpened && isModuleAvailable(modules, "pos") && registry.keepMounted("pos");
  const direct = isDirectNavigationType(profileKey);
  const panel = (label: string) => (
    <NavigationPanel
      layout={layout}
      active={active}
      locked={combined.locked}
      disableWhileLocked={direct}
      onNavigate={onNavigate}
      label={label}
    />
  );
  const brand = (
    <span className="vk-shell-brand">
      <img className="vk-shell-brand__icon" src={iconUrl} alt="" width={32} height={32} />
      <span className="vk-shell-brand__text">
        <span className="vk-shell-brand__name">VESKAR</span>
        <span className="vk-shell-brand__tagline">Punto de venta</span>
      </span>
    </span>
  );

  return (
    <div className="vk-shell" data-locked={combined.locked || undefined}>
      <header className="vk-shell__header">
        <IconButton
          label="Abrir navegación"
          icon={<MenuIcon />}
          className="vk-shell__menu"
          onClick={() => dispatch({ type: "drawer", open: true })}
        />
        {brand}
        <div className="vk-store">
          <span className="vk-store__org">{organization.displayName}</span>
          <span className="vk-store__divider" aria-hidden="true" />
          <span className="vk-store__branch">
            <span className="vk-store__caption">Sucursal</span> <span className="vk-store__name">{branch.name}</span>
          </span>
        </div>
        <div className="vk-shell__tools">
          <NotificationBell key={`${organization.id}:${user.id}`} api={apiClient} organizationId={organization.id} />
          <SyncBadge source={syncSource} onOpen={review.available ? review.open : undefined} />
          <Button variant="secondary" size="sm" icon={<Sparkles />} className="vk-shell__assistant" onClick={() => setAssistantOpen(true)}>
            VESKAR AI
          </Button>
          <UserMenu
            displayName={user.displayName}
            runtime={runtime}
            onHelp={() => onNavigate("help")}
            onLinkGoogle={props.googleLinking ? () => setGoogleOpen(true) : undefined}
            onSignOut={() => void signOut()}
          />
        </div>
      </header>

      <aside className="vk-shell__sidebar">{panel("Módulos")}</aside>

      <main className="vk-shell__main" ref={main}>
        <KeptSalesNotice review={review} />
        {saleAlive ? (
          <div key="sale" className="vk-shell__screen" hidden={active !== "pos"} inert={active !== "pos"}>
            {renderScreen("pos")}
          </div>
        ) : null}
        {active === "pos" && saleAlive ? null : (
          <div key={`screen:${active}`} className="vk-shell__screen">
            {renderScreen(active)}
          </div>
        )}
      </main>

      <Drawer
        side="left"
        size="sm"
        title="Navegación"
        open={navigation.drawerOpen}
        onOpenChange={(open) => dispatch({ type: "drawer", open })}
        className="vk-shell__drawer"
      >
        <div className="vk-shell__drawer-brand">{brand}</div>
        {panel("Navegación")}
      </Drawer>

      <KeptSalesReview
        review={review}
        organization={organization}
        branchId={branch.id}
        apiClient={apiClient}
        onRecharge={() => onNavigate("pos")}
      />
      {leaveQuestion.dialog}

      {props.googleLinking ? (
        <Dialog open={googleOpen} onOpenChange={setGoogleOpen} title="Vincular cuenta de Google">
          {googleOpen ? props.googleLinking() : null}
        </Dialog>
      ) : null}

      <Drawer side="right" size="md" title="VESKAR AI" open={assistantOpen} onOpenChange={setAssistantOpen}>
        {registry.assistant ? (
          registry.assistant({ ...context("assistant"), onClose: () => setAssistantOpen(false), migrationIntent })
        ) : (
          <ComingSoon name="VESKAR AI" />
        )}
      </Drawer>
    </div>
  );
}
