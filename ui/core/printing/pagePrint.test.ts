import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setHostTransport } from "../host";
import { printPage } from "./pagePrint";

// jsdom lays nothing out: a copy laid out at the ticket's print width is
// 378 px (100 mm) tall, anything else 999 px, so measuring the screen box
// instead of the print layout shows.
function fakeLayout(this: HTMLElement): DOMRect {
  const height = this.style.width === "80mm" ? 378 : 999;
  return { x: 0, y: 0, top: 0, left: 0, right: 400, bottom: height, width: 400, height, toJSON: () => ({}) };
}

interface Seen {
  calls: string[];
  prepared: Record<string, unknown> | null;
  attributeDuringPrint: string | null;
}

function watch(answers: Partial<Record<string, () => Promise<unknown>>> = {}): Seen {
  const seen: Seen = { calls: [], prepared: null, attributeDuringPrint: null };
  setHostTransport(async (cmd, args) => {
    seen.calls.push(cmd);
    if (cmd === "plugin:print|prepare") seen.prepared = args;
    if (cmd === "plugin:print|print") {
      await Promise.resolve();
      seen.attributeDuringPrint = document.body.getAttribute("data-print-target");
    }
    return (answers[cmd] ?? (async () => null))();
  });
  vi.spyOn(window, "print").mockImplementation(() => {
    seen.calls.push("window.print");
    seen.attributeDuringPrint = document.body.getAttribute("data-print-target");
  });
  return seen;
}

function add(html: string): void {
  document.body.insertAdjacentHTML("beforeend", html);
}

describe("printPage in the desktop host", () => {
  beforeEach(() => {
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(fakeLayout);
  });
  afterEach(() => {
    setHostTransport(null);
    vi.restoreAllMocks();
    document.body.innerHTML = "";
  });

  it.each([
    [
      "a sale ticket",
      '<div id="sale-ticket" style="display:none;width:300px"><p>Total $10.00</p></div>',
      undefined,
      { target: "sale-ticket", widthMm: 80, heightMm: 100.01 },
      null,
    ],
    [
      "an offline receipt",
      '<div id="offline-sale-ticket"><p>Pendiente</p></div>',
      undefined,
      { target: "offline-sale-ticket", widthMm: 80, heightMm: 100.01 },
      null,
    ],
    [
      "a label sheet",
      '<div id="label-sheet" data-label-width-mm="50" data-label-height-mm="30"><div>A</div><div>B</div></div>',
      undefined,
      { target: "label-sheet", widthMm: 50, heightMm: 30 },
      null,
    ],
    [
      "the cash cut",
      '<div id="cash-cut-print">Corte</div>',
      "cash-cut",
      { target: "cash-cut", widthMm: 105.83, heightMm: 264.32 },
      "cash-cut",
    ],
    [
      "a customer card",
      '<div id="customer-card">Tarjeta</div>',
      "customer-card",
      { target: "customer-card", widthMm: 105.83, heightMm: 264.32 },
      "customer-card",
    ],
    ["a page without a print element", "<main>Inicio</main>", undefined, { target: null, widthMm: 215.9, heightMm: 279.4 }, null],
  ] as const)("announces %s to the host before the host prints it", async (_case, markup, target, prepared, attribute) => {
    add(markup);
    const seen = watch();
    await printPage(target);
    expect(seen.calls).toEqual(["plugin:print|prepare", "plugin:print|print"]);
    expect(seen.prepared).toEqual(prepared);
    expect(seen.attributeDuringPrint).toBe(attribute);
    expect(document.body.hasAttribute("data-print-target")).toBe(false);
    expect(document.querySelectorAll("[aria-hidden]")).toHaveLength(0);
  });

  it("keeps announced sizes within what the host accepts", async () => {
    add('<div id="label-sheet"></div>');
    const seen = watch();
    await printPage(undefined, { widthMm: 4, heightMm: 1e6 });
    expect(seen.prepared).toEqual({ target: "label-sheet", widthMm: 10, heightMm: 2000 });
  });

  it("still prints when the host refuses the paper", async () => {
    add('<div id="customer-statement">Estado</div>');
    const seen = watch({ "plugin:print|prepare": async () => Promise.reject("invalid args `target` for command `prepare`") });
    await expect(printPage("customer-statement")).resolves.toBeUndefined();
    expect(seen.calls).toEqual(["plugin:print|prepare", "plugin:print|print"]);
    expect(seen.attributeDuringPrint).toBe("customer-statement");
    expect(document.body.hasAttribute("data-print-target")).toBe(false);
  });

  it("reports a failed print and clears the print target", async () => {
    add('<div id="customer-card">Tarjeta</div>');
    watch({ "plugin:print|print": async () => Promise.reject("Printer not found") });
    await expect(printPage("customer-card")).rejects.toThrow("Printer not found");
    expect(document.body.hasAttribute("data-print-target")).toBe(false);
  });
});

describe("printPage in a browser", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    document.body.innerHTML = "";
  });

  it("opens the dialog at once, the print target set only while it is open", () => {
    add('<div id="customer-card">Tarjeta</div>');
    const seen: (string | null)[] = [];
    vi.spyOn(window, "print").mockImplementation(() => {
      seen.push(document.body.getAttribute("data-print-target"));
    });
    void printPage("customer-card");
    expect(seen).toEqual(["customer-card"]);
    expect(document.body.hasAttribute("data-print-target")).toBe(false);
  });
});
