// The lazy form of a module: the registry knows at start what the module
// opens, but its code is fetched the first time one of its screens is drawn
// (or earlier, through `preload`). The page's first screens then wait only for
// the script they show, not for every screen of the interface.
import { useEffect, useReducer, type ReactNode } from "react";
import type { AssistantPanel, ModuleDescriptor, ModuleScreen, ModuleScreenContext } from "./contract";
import type { KnownModule, SettingsTabId } from "./moduleIds";

/** A loader that fetches once; after a failure the next call tries again. */
export interface Loader<T> {
  (): Promise<T>;
  /** The value once it has arrived, so a later draw needs no loading frame. */
  current(): T | undefined;
}

export function loadOnce<T>(load: () => Promise<T>): Loader<T> {
  let pending: Promise<T> | null = null;
  let value: { ok: T } | null = null;
  const loader = () => {
    pending ??= load().then(
      (loaded) => {
        value = { ok: loaded };
        return loaded;
      },
      (reason: unknown) => {
        pending = null;
        throw reason;
      },
    );
    return pending;
  };
  return Object.assign(loader, { current: () => value?.ok });
}

/** What a part shows while its code is on the way, and when it could not be fetched. */
export interface LoadingViews {
  loading: ReactNode;
  failed(retry: () => void): ReactNode;
}

type LoadState = "loading" | "failed" | "ready";

/** Draws `children` with the loaded value; the loading or failed view until then. */
export function Loaded<T>({ loader, views, children }: { loader: Loader<T>; views: LoadingViews; children: (value: T) => ReactNode }) {
  const [state, setState] = useReducer((_: LoadState, next: LoadState) => next, loader.current() === undefined ? "loading" : "ready");
  useEffect(() => {
    if (state !== "loading") return;
    let alive = true;
    loader().then(
      () => alive && setState("ready"),
      () => alive && setState("failed"),
    );
    return () => {
      alive = false;
    };
  }, [loader, state]);
  const value = loader.current();
  if (value !== undefined) return children(value);
  return state === "failed" ? views.failed(() => setState("loading")) : views.loading;
}

// A module whose code could not be fetched shows its failed view when opened; preparing it reports nothing.
const ignoreFailure = (): undefined => undefined;

/** What the registry must know of a module before its code is there. */
export interface LazyModuleShape {
  id: string;
  opens?: readonly KnownModule[];
  keepMounted?: boolean;
  settingsTabs?: readonly SettingsTabId[];
  assistant?: boolean;
}

export interface LazyModuleDescriptor extends ModuleDescriptor {
  /** Starts fetching the module's code without drawing it. */
  preload(): Promise<void>;
}

/** A part drawn as its own component, so hooks it may call keep their order. */
function Part<C>({ render, context }: { render: ((context: C) => ReactNode) | undefined; context: C }) {
  return render ? render(context) : null;
}

const sameList = (a: readonly string[] = [], b: readonly string[] = []) => a.length === b.length && a.every((x, i) => x === b[i]);

/** Why a loaded descriptor does not match the shape it was registered with, or null when it does. */
export function shapeMismatch(shape: LazyModuleShape, descriptor: ModuleDescriptor): string | null {
  const tabs = Object.keys(descriptor.settingsTabs ?? {}).sort();
  const differs =
    descriptor.id !== shape.id ||
    !sameList(descriptor.screen ? descriptor.opens : [], shape.opens) ||
    (descriptor.keepMounted === true) !== (shape.keepMounted === true) ||
    !sameList(tabs, [...(shape.settingsTabs ?? [])].sort()) ||
    (descriptor.assistant !== undefined) !== (shape.assistant === true);
  return differs ? `El módulo ${shape.id} no coincide con su registro` : null;
}

/**
 * A descriptor for the registry whose screens, settings tabs and assistant
 * fetch `load` on first draw. The loaded descriptor must have `shape`; when it
 * does not, its parts show the failed view and the console says why.
 */
export function lazyModule(shape: LazyModuleShape, load: () => Promise<ModuleDescriptor>, views: LoadingViews): LazyModuleDescriptor {
  const loader = loadOnce(async () => {
    const descriptor = await load();
    const mismatch = shapeMismatch(shape, descriptor);
    if (mismatch) {
      console.error(mismatch);
      throw new Error(mismatch);
    }
    return descriptor;
  });
  const part =
    <C extends ModuleScreenContext>(pick: (d: ModuleDescriptor) => ((context: C) => ReactNode) | undefined) =>
    (context: C) => (
      <Loaded loader={loader} views={views}>
        {(descriptor) => <Part render={pick(descriptor)} context={context} />}
      </Loaded>
    );
  const settingsTabs: Partial<Record<SettingsTabId, ModuleScreen>> = {};
  for (const tab of shape.settingsTabs ?? []) settingsTabs[tab] = part((d) => d.settingsTabs?.[tab]);
  const assistant: AssistantPanel | undefined = shape.assistant ? part((d) => d.assistant) : undefined;
  return {
    id: shape.id,
    opens: shape.opens,
    keepMounted: shape.keepMounted,
    // Its first reads wait for its code, which a stored session's start fetches at once.
    prepare: (context) => void loader().then((descriptor) => descriptor.prepare?.(context), ignoreFailure),
    screen: shape.opens?.length ? part((d) => d.screen) : undefined,
    settingsTabs: shape.settingsTabs ? settingsTabs : undefined,
    assistant,
    preload: () => loader().then(() => undefined),
  };
}
