// Turning a scanned code into exactly one cart addition or one clear message.
// Codes resolve strictly one after another in the order they were read, so a
// fast scanner can never make a later code land before an earlier one.
import type { PosLookupItem } from "../../core/records/counter";
import { productAndVariant } from "../../core/records/variantName";
import type { AddItem } from "../sale/saleContracts";

export const MAX_CODE_LENGTH = 160;

export const SCAN_TEXT = {
  invalidCode: "Escribe un código de hasta 160 caracteres.",
  ambiguous: "Este código corresponde a más de un producto. Revisa sus códigos antes de vender.",
  partial: "Elige el producto en los resultados o escribe su código completo.",
  notFound: "No encontramos este código.",
  notFoundCamera: "Código no registrado",
  failed: "No pudimos buscar el código. Revisa tu conexión y vuelve a escanear.",
} as const;

/** Where the code came from: the search field (keyboard scanner, Enter) or the camera dialog. */
export type ScanSource = "field" | "camera";

export type ScanOutcome = "invalid" | "added" | "refused" | "ambiguous" | "partial" | "not_found" | "failed";

export interface ScanResult {
  outcome: ScanOutcome;
  /** The text the camera dialog shows; the search field ignores it. */
  message: string;
}

/** The scanner feedback (status) and the scanner error (alert); at most one is set. */
export interface ScannerMessages {
  feedback: string | null;
  error: string | null;
}

export interface ScanChainDeps {
  /** `lookupPos` for the code with `favorites` false; rejects when the lookup fails. */
  lookup(code: string): Promise<PosLookupItem[]>;
  add: AddItem;
  /** Step 2: the search text is emptied as soon as a code is accepted. */
  clearText(): void;
  /**
   * Called as the lookup starts: the scan takes over the results list and
   * gets the function that shows its reply there (unless a newer search
   * has started meanwhile).
   */
  claimResults(): (rows: PosLookupItem[]) => void;
  setMessages(messages: ScannerMessages): void;
  inFlightChanged(count: number): void;
  /** After each scan finishes: the focus goes back to the search field. */
  finished(): void;
  /**
   * The organization, branch, warehouse and price list a lookup runs under, as
   * stable text. A reply read under other ones (the warehouse changed while the
   * code was in flight) carries their stock and prices, so it is asked again.
   */
  scope?(): string;
}

/** Lookups of one code under a scope that keeps changing; then the scan fails rather than guess. */
const SCOPE_ATTEMPTS = 3;

export const itemLabel = (item: PosLookupItem): string => productAndVariant(item.productName, item.variantName);

/** Steps 5 to 8 on a lookup reply: what to add and what to say. */
export function interpretLookup(
  rows: readonly PosLookupItem[],
  source: ScanSource,
): { kind: "add"; item: PosLookupItem } | { kind: "ambiguous" | "partial" | "not_found"; message: string; error: string | null } {
  const exact = rows.filter((row) => row.exactCodeMatch);
  if (exact.length === 1 && exact[0]) return { kind: "add", item: exact[0] };
  if (exact.length > 1) return { kind: "ambiguous", message: SCAN_TEXT.ambiguous, error: SCAN_TEXT.ambiguous };
  if (rows.length > 0) return { kind: "partial", message: SCAN_TEXT.partial, error: null };
  return {
    kind: "not_found",
    message: source === "camera" ? SCAN_TEXT.notFoundCamera : SCAN_TEXT.notFound,
    error: SCAN_TEXT.notFound,
  };
}

export class ScanChain {
  private tail: Promise<unknown> = Promise.resolve();
  private inFlight = 0;

  constructor(private readonly deps: ScanChainDeps) {}

  get codesInFlight(): number {
    return this.inFlight;
  }

  /** Submits a code; answers the scan's result message once it is resolved. Never rejects. */
  scan(raw: string, source: ScanSource): Promise<ScanResult> {
    const code = raw.trim();
    if (code === "" || code.length > MAX_CODE_LENGTH) {
      return Promise.resolve({ outcome: "invalid", message: SCAN_TEXT.invalidCode });
    }
    this.deps.clearText();
    this.setInFlight(this.inFlight + 1);
    const result = this.tail.then(() => this.resolve(code, source));
    this.tail = result;
    return result;
  }

  private async resolve(code: string, source: ScanSource): Promise<ScanResult> {
    const { deps } = this;
    try {
      deps.setMessages({ feedback: null, error: null });
      const showResults = deps.claimResults();
      let rows: PosLookupItem[];
      try {
        rows = await this.lookupInCurrentScope(code);
      } catch {
        deps.setMessages({ feedback: null, error: SCAN_TEXT.failed });
        return { outcome: "failed", message: SCAN_TEXT.failed };
      }
      showResults(rows);
      const found = interpretLookup(rows, source);
      if (found.kind !== "add") {
        if (found.error) deps.setMessages({ feedback: null, error: found.error });
        return { outcome: found.kind, message: found.message };
      }
      const refusal = deps.add(found.item, "scan");
      const message = refusal === null ? `Producto encontrado ✓ · ${itemLabel(found.item)}` : `${itemLabel(found.item)}: ${refusal}`;
      deps.setMessages({ feedback: message, error: null });
      return { outcome: refusal === null ? "added" : "refused", message };
    } catch {
      // A fault in a screen callback must not leave the code counted forever.
      deps.setMessages({ feedback: null, error: SCAN_TEXT.failed });
      return { outcome: "failed", message: SCAN_TEXT.failed };
    } finally {
      this.setInFlight(this.inFlight - 1);
      deps.finished();
    }
  }

  private async lookupInCurrentScope(code: string): Promise<PosLookupItem[]> {
    const scope = () => this.deps.scope?.() ?? "";
    for (let attempt = 1; ; attempt += 1) {
      const asked = scope();
      const rows = await this.deps.lookup(code);
      if (scope() === asked) return rows;
      if (attempt >= SCOPE_ATTEMPTS) throw new Error("the lookup scope kept changing");
    }
  }

  private setInFlight(count: number): void {
    this.inFlight = count;
    this.deps.inFlightChanged(count);
  }
}
