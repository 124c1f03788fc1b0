import { afterEach, describe, expect, it, vi } from "vitest";
import { json } from "../../test/apiFakes";
import { channelStorageKey, createDesktopRelease, isVersionOffered, validateManifest, type ReleaseChannel } from "./desktopRelease";
import { compareSemVer, parseSemVer } from "./semver";

const API = "https://api.veskar.mx";
const SITE = "https://veskar.mx";
const DIGEST = "ab".repeat(32);

describe("SemVer", () => {
  it.each(["1.0.0", "0.0.0", "1.2.3-alpha.1", "1.0.0-0.3.7", "1.0.0-x-y-z.--", "1.0.0+build.01", "99999999999999999999.0.0"])(
    "accepts %s",
    (text) => expect(parseSemVer(text)).not.toBeNull(),
  );

  it.each(["1.0", "01.0.0", "1.0.0-alpha.01", "1.0.0-", "1.0.0-a..b", "1.0.0+", "v1.0.0", "1.0.0-ä", " 1.0.0"])("refuses %j", (text) =>
    expect(parseSemVer(text)).toBeNull(),
  );

  // Each list is in ascending precedence.
  it.each([
    [["1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0"]],
    [["1.0.0-alpha.9", "1.0.0-alpha.10", "1.0.0"]],
    [["1.9.0", "1.10.0", "2.0.0"]],
    [["9007199254740993.0.0", "9007199254740994.0.0"]],
    [["1.0.0-1", "1.0.0-A", "1.0.0-a"]],
  ])("orders %j", (versions) => {
    for (let i = 1; i < versions.length; i += 1) {
      const lower = parseSemVer(versions[i - 1] ?? "");
      const higher = parseSemVer(versions[i] ?? "");
      if (!lower || !higher) throw new Error("invalid fixture");
      expect(compareSemVer(lower, higher)).toBeLessThan(0);
      expect(compareSemVer(higher, lower)).toBeGreaterThan(0);
    }
  });

  it("ignores build metadata", () => {
    const [a, b] = [parseSemVer("1.0.0+one"), parseSemVer("1.0.0+two")];
    if (!a || !b) throw new Error("invalid fixture");
    expect(compareSemVer(a, b)).toBe(0);
  });

  it.each([
    ["1.3.0-beta.1", "1.2.0", "stable", false],
    ["1.3.0-beta.1", "1.2.0", "beta", true],
    ["1.2.0", "1.2.0", "stable", false],
    ["1.2.0", "1.2.0-beta.3", "stable", true],
    ["1.2.1", "not-a-version", "stable", false],
    ["1.0.0-alpha.01", "0.9.0", "beta", false],
  ] as const)("offers %s over %s on %s: %s", (candidate, running, channel, expected) => {
    expect(isVersionOffered(candidate, running, channel)).toBe(expected);
  });
});

function manifest(overrides: Record<string, unknown> = {}) {
  return {
    environment: "production",
    apiUrl: API,
    channel: "stable",
    available: true,
    version: "1.3.0",
    sha256: DIGEST,
    size: 1024,
    notes: "Mejoras",
    ...overrides,
  };
}

describe("manifest validation", () => {
  it.each([
    ["the running version itself", { version: "1.2.0" }],
    ["no sha256", { sha256: undefined }],
    ["a short digest", { sha256: "ab" }],
    ["size 0", { size: 0 }],
    ["a fractional size", { size: 10.5 }],
    ["an unsafe size", { size: 2 ** 53 }],
    ["a size as text", { size: "1024" }],
    ["another environment", { environment: "staging" }],
    ["another API", { apiUrl: "https://api.veskar.mx/" }],
    ["another channel", { channel: "beta" }],
    ["available not exactly true", { available: "true" }],
    ["a version that is not text", { version: 130 }],
    ["a pre-release on stable", { version: "1.3.0-beta.1" }],
  ])("no release for %s", (_name, overrides) => {
    expect(validateManifest(manifest(overrides), "1.2.0", "stable", API)).toEqual({ available: false });
  });

  it.each([null, [], "text", 3])("no release for the body %j", (body) => {
    expect(validateManifest(body, "1.2.0", "stable", API)).toEqual({ available: false });
  });

  it("no release for an API origin without environment", () => {
    expect(validateManifest(manifest({ apiUrl: "http://127.0.0.1:3002" }), "1.2.0", "stable", "http://127.0.0.1:3002")).toEqual({
      available: false,
    });
  });

  it.each([
    ["stable", true],
    ["beta", false],
  ] as const)("a manifest without channel counts for %s: %s", (channel, expected) => {
    expect(validateManifest(manifest({ channel: undefined }), "1.2.0", channel, API).available).toBe(expected);
  });

  it("answers the release with the digest in lower case and notes only when text", () => {
    expect(validateManifest(manifest({ sha256: DIGEST.toUpperCase(), notes: 7 }), "1.2.0", "stable", API)).toEqual({
      available: true,
      version: "1.3.0",
      notes: null,
      sha256: DIGEST,
      size: 1024,
    });
  });

  it("offers a beta pre-release on the beta channel", () => {
    expect(validateManifest(manifest({ channel: "beta", version: "1.3.0-beta.1" }), "1.2.0", "beta", API).available).toBe(true);
  });
});

describe("checker", () => {
  afterEach(() => vi.useRealTimers());

  function checker(fetch: (input: string, init: RequestInit) => Promise<Response>, storage: Storage | null = localStorage) {
    return createDesktopRelease({ apiUrl: API, siteUrl: SITE, initialChannel: "beta", getVersion: async () => "1.2.0", fetch, storage });
  }

  it("asks the site without cache and adds the download address", async () => {
    const calls: { url: string; init: RequestInit }[] = [];
    const release = checker(async (url, init) => {
      calls.push({ url, init });
      return json(200, manifest({ channel: "beta" }));
    });
    const result = await release.checkLatest();
    expect(calls[0]?.url).toBe(`${SITE}/descargar/version?channel=beta&currentVersion=1.2.0`);
    expect(calls[0]?.init.cache).toBe("no-store");
    expect(result).toMatchObject({
      available: true,
      downloadUrl: `${SITE}/descargar/windows?channel=beta&currentVersion=1.2.0&version=1.3.0`,
    });
  });

  it.each([
    ["a non-2xx reply", async () => json(503, {}), "No se pudo consultar el canal de actualización."],
    ["a body that is not JSON", async () => new Response("<html>", { status: 200 }), undefined],
    ["a network failure", async () => Promise.reject(new TypeError("sin red")), "sin red"],
  ])("fails on %s", async (_name, answer, message) => {
    const attempt = checker(answer).checkLatest("stable");
    await expect(attempt).rejects.toThrow(message);
  });

  it("gives up after 8 seconds", async () => {
    vi.useFakeTimers();
    let signal: AbortSignal | undefined;
    const release = checker((_url, init) => {
      signal = init.signal ?? undefined;
      return new Promise<Response>(() => undefined);
    });
    const attempt = release.checkLatest();
    const outcome = expect(attempt).rejects.toThrow();
    await vi.advanceTimersByTimeAsync(7999);
    expect(signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await outcome;
    expect(signal?.aborted).toBe(true);
  });

  it.each([
    ["nothing stored", null, "beta"],
    ["stable stored", "stable", "stable"],
    ["something else stored", "nightly", "beta"],
  ] as const)("starts with %s on %s", (_name, stored, expected: ReleaseChannel) => {
    if (stored) localStorage.setItem(channelStorageKey(API), stored);
    expect(checker(async () => json(200, {})).getChannel()).toBe(expected);
  });

  it("keeps the channel per API origin", () => {
    localStorage.setItem(channelStorageKey("https://api.otro.mx"), "stable");
    const release = checker(async () => json(200, {}));
    expect(release.getChannel()).toBe("beta");
    release.setChannel?.("stable");
    expect(localStorage.getItem(`veskar.desktop.release-channel:${API}`)).toBe("stable");
    expect(release.getChannel()).toBe("stable");
  });

  it("survives a storage that throws", () => {
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
    } as unknown as Storage;
    const release = checker(async () => json(200, {}), broken);
    expect(release.getChannel()).toBe("beta");
    release.setChannel?.("stable");
    expect(release.getChannel()).toBe("stable");
  });
});
