import { describe, expect, it, vi } from "vitest";
import type { ApiClient } from "../../core/api";
import type { BuildConfig } from "../../core/config";
import type { TokenStore } from "../../core/tokenStore";
import type { DesktopReleaseChecker, DesktopReleaseOptions } from "../release/desktopRelease";
import { accessibleStorage, findRoot, ROOT_MISSING, startDesktop, type DesktopStartupFactories } from "./desktopStartup";

const config: BuildConfig = { apiOrigin: "https://api.example.mx", publicSiteOrigin: "https://example.mx", development: false };

interface FakeEngine {
  client: { decorated: true };
  online: ApiClient;
  tokenStore: TokenStore;
  start(): Promise<void>;
}

function harness() {
  const steps: string[] = [];
  const tokenStore: TokenStore = {
    get: async () => {
      steps.push("tokenStore.get");
      return null;
    },
    set: async () => undefined,
    clear: async () => undefined,
  };
  const online = { online: true } as unknown as ApiClient;
  const checker: DesktopReleaseChecker = {
    getCurrentVersion: async () => "1.0.0",
    getChannel: () => "beta",
    checkLatest: async () => ({ available: false }),
  };
  const releaseOptions: DesktopReleaseOptions[] = [];
  const guard = {
    onPendingSaleChange: vi.fn(),
    attach: vi.fn(async () => {
      steps.push("guard.attach");
      return async () => undefined;
    }),
  };
  const getVersion = async () => "1.0.0";
  const fetch = async () => new Response("{}");
  const make: DesktopStartupFactories<FakeEngine, typeof guard> = {
    config,
    clientParts: (given) => {
      steps.push(`client ${given.apiOrigin}`);
      return { client: online, tokenStore };
    },
    offlineSync: (client, store) => {
      steps.push("offlineSync");
      return {
        client: { decorated: true },
        online: client,
        tokenStore: store,
        // A first probe that never ends must not hold the page back.
        start: () => {
          steps.push("offlineSync.start");
          return new Promise<void>(() => undefined);
        },
      };
    },
    closeGuard: () => {
      steps.push("closeGuard");
      return guard;
    },
    release: (options) => {
      steps.push("release");
      releaseOptions.push(options);
      return checker;
    },
    getVersion,
    fetch,
    storage: null,
  };
  return { make, steps, tokenStore, online, checker, releaseOptions, guard, getVersion, fetch };
}

describe("desktop start-up", () => {
  it("makes the client, reads the vault, makes the engine (started, not awaited), the close guard and the release checker in that order", () => {
    const h = harness();
    const parts = startDesktop(h.make);
    expect(h.steps).toEqual([
      "client https://api.example.mx",
      "tokenStore.get",
      "offlineSync",
      "offlineSync.start",
      "closeGuard",
      "guard.attach",
      "release",
    ]);
    expect(parts.offlineSync.online).toBe(h.online);
    expect(parts.offlineSync.tokenStore).toBe(h.tokenStore);
  });

  it("hands out the engine's decorated client, not the bare one", () => {
    const h = harness();
    const parts = startDesktop(h.make);
    expect(parts.client).toBe(parts.offlineSync.client);
    expect(parts.client).not.toBe(h.online);
  });

  it("gives the release checker the API and site origins, the beta channel, the version, the fetch and the storage", () => {
    const h = harness();
    const parts = startDesktop(h.make);
    expect(parts.desktopRelease).toBe(h.checker);
    expect(h.releaseOptions).toEqual([
      {
        apiUrl: "https://api.example.mx",
        siteUrl: "https://example.mx",
        initialChannel: "beta",
        getVersion: h.getVersion,
        fetch: h.fetch,
        storage: null,
      },
    ]);
    expect(parts.onboardingUrl).toBe("https://example.mx/onboarding");
  });

  it("keeps going when the close request cannot be listened to", async () => {
    const h = harness();
    h.guard.attach.mockRejectedValueOnce(new Error("sin host"));
    const parts = startDesktop(h.make);
    await Promise.resolve();
    expect(parts.closeGuard).toBe(h.guard);
  });
});

describe("findRoot", () => {
  it("returns the root element", () => {
    const element = document.createElement("div");
    expect(findRoot({ getElementById: (id) => (id === "root" ? element : null) })).toBe(element);
  });

  it("fails with the start-up message when the root is missing", () => {
    expect(() => findRoot({ getElementById: () => null })).toThrow(ROOT_MISSING);
  });
});

describe("accessibleStorage", () => {
  it.each([
    ["readable", () => window.localStorage, window.localStorage],
    [
      "refused",
      () => {
        throw new DOMException("denied", "SecurityError");
      },
      null,
    ],
  ] as const)("%s storage", (_name, read, expected) => {
    expect(accessibleStorage(read)).toBe(expected);
  });
});
