// Printing through the page's own print dialog. In the desktop host the
// paper cannot come from the style sheet (the web view ignores `@page` sizes),
// so the page first tells the host what it prints and how big it is (the host
// then presets an 80 mm roll as long as the ticket, the label's size for
// labels, or Letter) and then asks the host to print the page: the host shows
// the dialog, or writes a PDF file under automation, where the web view
// ignores window.print().
import { isDesktopHost } from "../host";
import { printer } from "../platform";

/**
 * Print targets and their elements. The sale tickets and the label sheet are
 * chosen by their element alone; every other target by the body's
 * `data-print-target` while the dialog is open (its element is the one of the
 * same id unless listed here).
 */
const TARGET_ELEMENTS: Readonly<Record<string, { id: string; byAttribute: boolean }>> = {
  "sale-ticket": { id: "sale-ticket", byAttribute: false },
  "offline-sale-ticket": { id: "offline-sale-ticket", byAttribute: false },
  "label-sheet": { id: "label-sheet", byAttribute: false },
  "cash-cut": { id: "cash-cut-print", byAttribute: true },
  appointment: { id: "appointment-print", byAttribute: true },
};

/** Looked for, in this order, when a print names no target. */
const FOUND_BY_ELEMENT = ["sale-ticket", "offline-sale-ticket", "label-sheet", "cash-cut"] as const;

export const PRINT_TARGET_ATTRIBUTE = "data-print-target";

/**
 * The label sheet names its template's drawn size on these attributes, so the
 * host can set one label per page at that size.
 */
export const LABEL_WIDTH_ATTRIBUTE = "data-label-width-mm";
export const LABEL_HEIGHT_ATTRIBUTE = "data-label-height-mm";

export interface PrintPageOptions {
  /** The printed size when the element alone cannot tell it (a label template's size). */
  widthMm?: number;
  heightMm?: number;
}

export interface PrintTarget {
  /** The name the host chooses the paper by; null when nothing names the printout. */
  name: string | null;
  element: HTMLElement | null;
  /** Chosen by the body's attribute rather than by its element. */
  byAttribute: boolean;
}

export const TICKET_WIDTH_MM = 80;
const LETTER = { widthMm: 215.9, heightMm: 279.4 };
const MIN_MM = 10;
const MAX_MM = 2000;
const MM_PER_CSS_PX = 25.4 / 96;

function isTicket(name: string | null): boolean {
  return name === "sale-ticket" || name === "offline-sale-ticket";
}

/**
 * The printout's target: the one named, else the first fixed print element on
 * the page (what the print rules show when no attribute is set).
 */
export function resolvePrintTarget(doc: Document, target?: string | null): PrintTarget {
  const known = (name: string) => (Object.prototype.hasOwnProperty.call(TARGET_ELEMENTS, name) ? TARGET_ELEMENTS[name] : undefined);
  if (target) {
    const entry = known(target);
    return { name: target, element: doc.getElementById(entry?.id ?? target), byAttribute: entry?.byAttribute ?? true };
  }
  for (const name of FOUND_BY_ELEMENT) {
    const entry = TARGET_ELEMENTS[name];
    const element = entry ? doc.getElementById(entry.id) : null;
    if (entry && element) return { name, element, byAttribute: entry.byAttribute };
  }
  return { name: null, element: null, byAttribute: false };
}

function clampMm(mm: number): number {
  if (!Number.isFinite(mm)) return MIN_MM;
  return Math.min(MAX_MM, Math.max(MIN_MM, Math.round(mm * 100) / 100));
}

/**
 * The ticket's printed height: a copy laid out as the print rules lay it out
 * (80 mm wide, 2 mm padding, 10 pt type), since on screen it may sit in a
 * narrower or wider box, or be hidden.
 */
export function measureTicketHeightMm(element: HTMLElement): number {
  const probe = element.cloneNode(true) as HTMLElement;
  probe.removeAttribute("id");
  probe.setAttribute("aria-hidden", "true");
  Object.assign(probe.style, {
    display: "block",
    position: "absolute",
    left: "-10000px",
    top: "0",
    visibility: "hidden",
    boxSizing: "border-box",
    width: `${TICKET_WIDTH_MM}mm`,
    maxWidth: `${TICKET_WIDTH_MM}mm`,
    height: "auto",
    maxHeight: "none",
    overflow: "visible",
    padding: "2mm",
    fontSize: "10pt",
  });
  (element.ownerDocument.body ?? element.ownerDocument.documentElement).appendChild(probe);
  try {
    return probe.getBoundingClientRect().height * MM_PER_CSS_PX;
  } finally {
    probe.remove();
  }
}

function labelSize(sheet: HTMLElement | null): { widthMm: number; heightMm: number } | null {
  if (!sheet) return null;
  const width = Number(sheet.getAttribute(LABEL_WIDTH_ATTRIBUTE));
  const height = Number(sheet.getAttribute(LABEL_HEIGHT_ATTRIBUTE));
  if (width > 0 && height > 0) return { widthMm: width, heightMm: height };
  const first = sheet.firstElementChild;
  if (!first) return null;
  const rect = first.getBoundingClientRect();
  return { widthMm: rect.width * MM_PER_CSS_PX, heightMm: rect.height * MM_PER_CSS_PX };
}

/** The size sent to the host with the target, in millimetres, within what the host accepts. */
export function printSizeMm(target: PrintTarget, options: PrintPageOptions = {}): { widthMm: number; heightMm: number } {
  let size: { widthMm: number; heightMm: number } = LETTER;
  if (isTicket(target.name) && target.element) {
    size = { widthMm: TICKET_WIDTH_MM, heightMm: measureTicketHeightMm(target.element) };
  } else if (target.name === "label-sheet") {
    size = labelSize(target.element) ?? size;
  } else if (target.element) {
    const rect = target.element.getBoundingClientRect();
    if (rect.width > 0 && rect.height > 0) size = { widthMm: rect.width * MM_PER_CSS_PX, heightMm: rect.height * MM_PER_CSS_PX };
  }
  return { widthMm: clampMm(options.widthMm ?? size.widthMm), heightMm: clampMm(options.heightMm ?? size.heightMm) };
}

/** Runs `print` with the body's print target set for attribute targets, and removes it after. */
function withTarget<T>(doc: Document, target: PrintTarget, print: () => T): T {
  const body = doc.body;
  const name = target.byAttribute ? target.name : null;
  if (name) body.setAttribute(PRINT_TARGET_ATTRIBUTE, name);
  let result: T;
  try {
    result = print();
  } catch (error) {
    if (name) body.removeAttribute(PRINT_TARGET_ATTRIBUTE);
    throw error;
  }
  if (result instanceof Promise) {
    return result.finally(() => {
      if (name) body.removeAttribute(PRINT_TARGET_ATTRIBUTE);
    }) as T;
  }
  if (name) body.removeAttribute(PRINT_TARGET_ATTRIBUTE);
  return result;
}

/**
 * Prints `target` (or the page's print element when none is named) through the
 * print dialog. In the desktop host the paper is announced first (if the host
 * cannot take it the printout still goes ahead, on the default paper) and the
 * print layout stays until the host has printed; a failed print rejects.
 * Outside the host the browser's dialog opens at once.
 */
export async function printPage(target?: string | null, options: PrintPageOptions = {}, doc: Document = document): Promise<void> {
  const resolved = resolvePrintTarget(doc, target);
  if (!isDesktopHost()) {
    withTarget(doc, resolved, () => (doc.defaultView ?? window).print());
    return;
  }
  const { widthMm, heightMm } = printSizeMm(resolved, options);
  try {
    await printer.prepare(resolved.name, widthMm, heightMm);
  } catch {
    // Only the paper is lost; the printout is still wanted.
  }
  await withTarget(doc, resolved, () => printer.print());
}
