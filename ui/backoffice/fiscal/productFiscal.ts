// The product's fiscal section as plain rules: the form from the record, the
// body from the form, and the SAT picker's texts.
import type { ProductFiscalProfile, ProductFiscalProfileInput, SatCatalogPage } from "../../core/records/fiscal";
import { percentToRate, rateToPercent } from "./fiscalRates";

export interface ProductFiscalForm {
  productServiceCode: string;
  unitCode: string;
  taxObjectCode: ProductFiscalProfileInput["taxObjectCode"];
  vatPercent: string;
  iepsPercent: string;
}

export const TAX_OBJECTS: readonly { value: ProductFiscalProfileInput["taxObjectCode"]; label: string }[] = [
  { value: "01", label: "No está sujeto a impuestos (01)" },
  { value: "02", label: "Está sujeto a impuestos (02)" },
  { value: "03", label: "Está sujeto, sin desglose (03)" },
  { value: "04", label: "Está sujeto, no causa IVA (04)" },
  { value: "05", label: "Está sujeto, IVA crédito PODEBI (05)" },
  { value: "06", label: "Está sujeto a IVA, sin traslado (06)" },
  { value: "07", label: "IVA sin traslado, IEPS desglosado (07)" },
  { value: "08", label: "IVA sin traslado, IEPS sin desglose (08)" },
];

export const DEFAULT_PRODUCT_FISCAL: ProductFiscalForm = {
  productServiceCode: "",
  unitCode: "H87",
  taxObjectCode: "02",
  vatPercent: rateToPercent("0.160000"),
  iepsPercent: "",
};

const taxObjectOf = (code: string): ProductFiscalForm["taxObjectCode"] => TAX_OBJECTS.find((t) => t.value === code)?.value ?? "02";

export function productFiscalForm(profile: ProductFiscalProfile | null): ProductFiscalForm {
  if (!profile) return DEFAULT_PRODUCT_FISCAL;
  return {
    productServiceCode: profile.productServiceCode,
    unitCode: profile.unitCode,
    taxObjectCode: taxObjectOf(profile.taxObjectCode),
    vatPercent: rateToPercent(profile.defaultVatRate),
    iepsPercent: rateToPercent(profile.defaultIepsRate),
  };
}

export const CODES_ERROR = "Revisa la clave SAT del producto (8 dígitos) y la unidad SAT (2 o 3 caracteres).";

export type ProductFiscalBody = { ok: true; body: ProductFiscalProfileInput } | { ok: false; error: string };

export function productFiscalBody(form: ProductFiscalForm): ProductFiscalBody {
  const productServiceCode = form.productServiceCode.trim();
  const unitCode = form.unitCode.trim();
  if (!/^\d{8}$/.test(productServiceCode) || !/^[A-Za-z0-9]{2,3}$/.test(unitCode)) return { ok: false, error: CODES_ERROR };
  const vat = percentToRate(form.vatPercent);
  if (!vat.ok) return vat;
  const ieps = percentToRate(form.iepsPercent);
  if (!ieps.ok) return ieps;
  return {
    ok: true,
    body: {
      productServiceCode,
      unitCode: unitCode.toUpperCase(),
      taxObjectCode: form.taxObjectCode,
      defaultVatRate: vat.value,
      defaultIepsRate: ieps.value,
    },
  };
}

/** A failure of the save: the service's own message when it names the codes, else the section's fallback. */
export const saveFailureText = (message: string | null): string =>
  message?.startsWith("Revisa la clave") ? message : "No pudimos guardar los datos fiscales. Revisa las claves y tasas.";

// ---- SAT picker -------------------------------------------------------------

export const PAGE_SIZE = 15;
export const SEARCH_DELAY_MS = 220;

export const searchable = (text: string): boolean => text.trim().length >= 2;

/** The field after the selected code changed from outside: the new code unless it is empty and the field was edited. */
export const fieldAfterOutsideChange = (text: string, previousCode: string, nextCode: string): string =>
  nextCode !== "" || text === previousCode ? nextCode : text;

export function emptyResultText(page: SatCatalogPage): string {
  return page.source === null
    ? "Aún no hay catálogo SAT importado. Consulta el enlace oficial."
    : "Sin resultados en el catálogo importado.";
}

const utcDate = new Intl.DateTimeFormat("es-MX", { timeZone: "UTC", day: "numeric", month: "long", year: "numeric" });

export function catalogFooter(page: SatCatalogPage): string | null {
  if (!page.source) return null;
  const published = page.source.publishedAt ? new Date(page.source.publishedAt) : null;
  const date = published && !Number.isNaN(published.getTime()) ? `: ${utcDate.format(published)}` : "";
  return `${page.source.workbookVersion} · hoja de productos${date}. Confirma la clave en el SAT si necesitas una edición más reciente.`;
}
