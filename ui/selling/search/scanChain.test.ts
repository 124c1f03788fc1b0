import type { PosLookupItem } from "../../core/records/counter";
import { ScanChain, SCAN_TEXT, type ScanChainDeps, type ScannerMessages, type ScanSource } from "./scanChain";
import { deferred, lookupRow, type Deferred } from "./searchFixtures";

function harness(lookup: (code: string) => Promise<PosLookupItem[]>, refusal: string | null = null) {
  const added: PosLookupItem[] = [];
  const counts: number[] = [];
  const messages: ScannerMessages[] = [];
  const shown: PosLookupItem[][] = [];
  const calls: string[] = [];
  const deps: ScanChainDeps = {
    lookup: (code) => {
      calls.push(code);
      return lookup(code);
    },
    add: (item) => {
      added.push(item);
      return refusal;
    },
    clearText: vi.fn(),
    claimResults: () => (rows) => shown.push(rows),
    setMessages: (m) => messages.push(m),
    inFlightChanged: (count) => counts.push(count),
    finished: vi.fn(),
  };
  return { chain: new ScanChain(deps), deps, added, counts, messages, shown, calls };
}

const exact = lookupRow({ productName: "Café molido", variantName: "500 g", exactCodeMatch: true });
const partial = lookupRow({ productName: "Café en grano", variantName: "1 kg" });

describe("scanning a code", () => {
  it.each<[string, PosLookupItem[], string | null, ScanSource, string, Partial<ScannerMessages>, number]>([
    [
      "one exact row",
      [exact, partial],
      null,
      "field",
      "Producto encontrado ✓ · Café molido · 500 g",
      { feedback: "Producto encontrado ✓ · Café molido · 500 g" },
      1,
    ],
    [
      "one exact row, one more unit invalid",
      [exact],
      "Sin existencias",
      "camera",
      "Café molido · 500 g: Sin existencias",
      { feedback: "Café molido · 500 g: Sin existencias" },
      1,
    ],
    [
      "two exact rows",
      [exact, { ...partial, exactCodeMatch: true }],
      null,
      "field",
      SCAN_TEXT.ambiguous,
      { error: SCAN_TEXT.ambiguous },
      0,
    ],
    ["only partial rows (field)", [partial], null, "field", SCAN_TEXT.partial, {}, 0],
    ["only partial rows (camera)", [partial], null, "camera", "Elige el producto en los resultados o escribe su código completo.", {}, 0],
    ["no rows (field)", [], null, "field", "No encontramos este código.", { error: "No encontramos este código." }, 0],
    ["no rows (camera)", [], null, "camera", "Código no registrado", { error: "No encontramos este código." }, 0],
  ])("%s", async (_case, rows, refusal, source, message, last, addCalls) => {
    const h = harness(async () => rows, refusal);
    const result = await h.chain.scan("  7501234567893 ", source);
    expect(result.message).toBe(message);
    expect(h.calls).toEqual(["7501234567893"]);
    expect(h.added).toHaveLength(addCalls);
    // The reply replaces the results, so partial rows stay on screen to choose from.
    expect(h.shown).toEqual([rows]);
    expect(h.messages[0]).toEqual({ feedback: null, error: null });
    expect(h.messages.at(-1)).toEqual({ feedback: null, error: null, ...last });
    expect(h.deps.finished).toHaveBeenCalledTimes(1);
  });

  it("a failed lookup adds nothing, says so, and the next code still resolves", async () => {
    const h = harness(async (code) => {
      if (code === "111") throw new TypeError("Failed to fetch");
      return [exact];
    });
    const first = h.chain.scan("111", "field");
    const second = h.chain.scan("222", "field");
    expect((await first).message).toBe("No pudimos buscar el código. Revisa tu conexión y vuelve a escanear.");
    expect(h.messages).toContainEqual({ feedback: null, error: SCAN_TEXT.failed });
    expect((await second).outcome).toBe("added");
    expect(h.added).toEqual([exact]);
    expect(h.shown).toEqual([[exact]]);
  });

  it.each([
    ["empty", "   "],
    ["161 characters", "7".repeat(161)],
  ])("a code that is %s is not looked up and the text stays", async (_case, code) => {
    const h = harness(async () => [exact]);
    expect(await h.chain.scan(code, "camera")).toEqual({ outcome: "invalid", message: "Escribe un código de hasta 160 caracteres." });
    expect(h.calls).toEqual([]);
    expect(h.deps.clearText).not.toHaveBeenCalled();
    expect(h.counts).toEqual([]);
  });

  it("a code of exactly 160 characters is looked up", async () => {
    const h = harness(async () => []);
    await h.chain.scan("7".repeat(160), "field");
    expect(h.calls).toEqual(["7".repeat(160)]);
  });

  it("the same code typed twice by a keyboard scanner is added twice", async () => {
    const h = harness(async () => [exact]);
    await Promise.all([h.chain.scan("7501234567893", "field"), h.chain.scan("7501234567893", "field")]);
    expect(h.added).toEqual([exact, exact]);
  });
});

describe("a warehouse change while a code is in flight", () => {
  const inOld = lookupRow({ productName: "Leche entera", variantName: "1 L", exactCodeMatch: true, stock: "9.0000" });
  const inNew = { ...inOld, stock: "0.0000" };

  it("drops the old warehouse's reply and adds the line as the new warehouse has it", async () => {
    let warehouse = "w-old";
    const replies: Deferred<PosLookupItem[]>[] = [];
    const { chain, deps, added, calls, counts } = harness(() => {
      const reply = deferred<PosLookupItem[]>();
      replies.push(reply);
      return reply.promise;
    });
    deps.scope = () => warehouse;
    const scanned = chain.scan("750100", "field");
    await vi.waitFor(() => expect(replies).toHaveLength(1));
    warehouse = "w-new";
    replies[0]?.resolve([inOld]);
    await vi.waitFor(() => expect(replies).toHaveLength(2));
    expect(added).toEqual([]);
    replies[1]?.resolve([inNew]);
    expect((await scanned).outcome).toBe("added");
    expect(added).toEqual([inNew]);
    expect(calls).toEqual(["750100", "750100"]);
    expect(counts.at(-1)).toBe(0);
  });

  it("a scope that keeps changing fails the scan after three lookups and adds nothing", async () => {
    let changes = 0;
    const { chain, deps, added, calls, messages } = harness(async () => [inOld]);
    deps.scope = () => `w-${(changes += 1)}`;
    expect((await chain.scan("750100", "field")).outcome).toBe("failed");
    expect(calls).toHaveLength(3);
    expect(added).toEqual([]);
    expect(messages.at(-1)).toEqual({ feedback: null, error: SCAN_TEXT.failed });
  });
});

describe("codes scanned faster than the service answers", () => {
  it("resolve in scan order: the second lookup starts only after the first was resolved", async () => {
    const first = lookupRow({ productName: "Leche", exactCodeMatch: true });
    const second = lookupRow({ productName: "Pan", exactCodeMatch: true });
    const replies = new Map<string, Deferred<PosLookupItem[]>>([
      ["A", deferred()],
      ["B", deferred()],
    ]);
    const h = harness((code) => replies.get(code)!.promise);
    const a = h.chain.scan("A", "field");
    const b = h.chain.scan("B", "field");
    // Both codes are counted at once and the text is emptied for each.
    expect(h.counts).toEqual([1, 2]);
    expect(h.deps.clearText).toHaveBeenCalledTimes(2);
    await Promise.resolve();
    expect(h.calls).toEqual(["A"]);

    // The second code's reply would be quick, but its lookup has not even started.
    replies.get("B")!.resolve([second]);
    await new Promise((done) => setTimeout(done, 0));
    expect(h.calls).toEqual(["A"]);
    expect(h.added).toEqual([]);

    replies.get("A")!.resolve([first]);
    await a;
    await b;
    expect(h.calls).toEqual(["A", "B"]);
    expect(h.added.map((item) => item.productName)).toEqual(["Leche", "Pan"]);
    expect(h.counts).toEqual([1, 2, 1, 0]);
    expect(h.chain.codesInFlight).toBe(0);
  });

  it("the count returns to zero even when adding the product fails unexpectedly", async () => {
    const h = harness(async () => [exact]);
    h.deps.add = () => {
      throw new Error("render failed");
    };
    await h.chain.scan("A", "field");
    expect((await h.chain.scan("B", "field")).outcome).toBe("failed");
    expect(h.counts).toEqual([1, 0, 1, 0]);
  });
});
