// Semantic Versioning 2.0.0: parsing and precedence.

export interface SemVer {
  major: bigint;
  minor: bigint;
  patch: bigint;
  /** Pre-release identifiers; empty for a release. */
  prerelease: string[];
}

const NUMERIC = /^(0|[1-9]\d*)$/;
const IDENTIFIER = /^[0-9A-Za-z-]+$/;
const CORE = /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-([0-9A-Za-z.-]+))?(?:\+([0-9A-Za-z.-]+))?$/;

/** Parses a version; null when the text is not a valid SemVer 2.0.0 version. */
export function parseSemVer(text: string): SemVer | null {
  const match = CORE.exec(text);
  if (!match) return null;
  const [, major, minor, patch, pre, build] = match;
  const prerelease = pre === undefined ? [] : pre.split(".");
  for (const id of prerelease) {
    if (!IDENTIFIER.test(id)) return null;
    // A numeric identifier must not carry leading zeros.
    if (/^\d+$/.test(id) && !NUMERIC.test(id)) return null;
  }
  if (build !== undefined && build.split(".").some((id) => !IDENTIFIER.test(id))) return null;
  return { major: BigInt(major ?? "0"), minor: BigInt(minor ?? "0"), patch: BigInt(patch ?? "0"), prerelease };
}

function compareBig(a: bigint, b: bigint): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

function compareIdentifier(a: string, b: string): number {
  const aNum = /^\d+$/.test(a);
  const bNum = /^\d+$/.test(b);
  if (aNum && bNum) return compareBig(BigInt(a), BigInt(b));
  if (aNum) return -1;
  if (bNum) return 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

/** Precedence: negative when a ranks below b, zero when equal, positive above. Build metadata is ignored. */
export function compareSemVer(a: SemVer, b: SemVer): number {
  const core = compareBig(a.major, b.major) || compareBig(a.minor, b.minor) || compareBig(a.patch, b.patch);
  if (core !== 0) return core;
  if (a.prerelease.length === 0 || b.prerelease.length === 0) {
    return (a.prerelease.length === 0 ? 1 : 0) - (b.prerelease.length === 0 ? 1 : 0);
  }
  const shared = Math.min(a.prerelease.length, b.prerelease.length);
  for (let i = 0; i < shared; i += 1) {
    const order = compareIdentifier(a.prerelease[i] ?? "", b.prerelease[i] ?? "");
    if (order !== 0) return order;
  }
  return a.prerelease.length - b.prerelease.length;
}
