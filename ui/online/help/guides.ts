// The built-in guides (one file shared with the stand-in service, which answers from the same
// texts), their search and how a guide's body is read.
import guideTable from "./guides.json";

export interface Guide {
  id: string;
  title: string;
  section: string;
  keywords: string[];
  audience: "user_help";
  appArea: string;
  updatedAt: string;
  destination: string;
  permission: string | null;
  sourcePath: string;
  body: string;
}

export const GUIDES: readonly Guide[] = guideTable as Guide[];

/** NFKD, combining marks U+0300–U+036F removed, lower case: "Café" and "cafe" meet. */
export function normalizeSearch(text: string): string {
  return text
    .normalize("NFKD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase();
}

/** Guides that open an available module come first, each group in table order; every search word must appear. */
export function searchGuides(guides: readonly Guide[], search: string, available: ReadonlySet<string>): Guide[] {
  const ordered = [...guides.filter((g) => available.has(g.destination)), ...guides.filter((g) => !available.has(g.destination))];
  const words = normalizeSearch(search).split(/\s+/).filter(Boolean);
  if (words.length === 0) return ordered;
  return ordered.filter((g) => {
    const text = normalizeSearch([g.title, g.section, g.keywords.join(" "), g.body].join(" "));
    return words.every((word) => text.includes(word));
  });
}

/** The guide on view: the chosen one while listed, else the first listed. */
export function shownGuide(listed: readonly Guide[], chosenId: string | null): Guide | null {
  return listed.find((g) => g.id === chosenId) ?? listed[0] ?? null;
}

export interface GuideBody {
  steps: string[];
  notes: string[];
}

const STEP = /^\d+\.\s/;

/** Steps are the "1. " lines (number removed), notes the other lines; the "# " title line and `**` marks go. */
export function parseGuideBody(body: string): GuideBody {
  const lines = body
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "" && !line.startsWith("# "));
  const plain = (line: string) => line.replaceAll("**", "");
  return {
    steps: lines.filter((line) => STEP.test(line)).map((line) => plain(line.replace(STEP, ""))),
    notes: lines.filter((line) => !STEP.test(line)).map(plain),
  };
}

export const mayDoGuide = (guide: Guide, permissions: ReadonlySet<string>) =>
  guide.permission === null || permissions.has(guide.permission);

/** "Abrir <section>", or "Abrir Inicio" for the home panel. */
export const openLabel = (guide: Guide) => (guide.destination === "home" ? "Abrir Inicio" : `Abrir ${guide.section}`);
