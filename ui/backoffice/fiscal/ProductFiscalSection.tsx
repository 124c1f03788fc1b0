// "Facturación / SAT (opcional)" of the product editor: the SAT keys, the tax
// object and the default rates of one product. For a new product the editor
// runs the section's saver after creating it.
import { useEffect, useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseProductFiscalProfile } from "../../core/records/fiscal";
import { Button, Field, Select } from "../../kit";
import {
  DEFAULT_PRODUCT_FISCAL,
  productFiscalBody,
  productFiscalForm,
  saveFailureText,
  TAX_OBJECTS,
  type ProductFiscalForm,
} from "./productFiscal";
import { SatPicker } from "./SatPicker";
import "./fiscal.css";

/** The SAT's public catalog of product and service keys. */
export const SAT_CATALOG_URL = "http://pys.sat.gob.mx/PyS/catPyS.aspx";

export type ProductFiscalClient = Pick<ShellApiClient, "getProductFiscalProfile" | "saveProductFiscalProfile" | "searchSatCatalog">;

export interface ProductFiscalSectionProps {
  apiClient: ProductFiscalClient;
  organizationId: string;
  /** The product being edited; null for a new one. */
  productId: string | null;
  /** A new product's pending save (null while unchanged), for the editor to run after creating it. */
  onSaverChange?: (saver: ((productId: string) => Promise<void>) | null) => void;
  /** The section loads or saves. */
  onBusyChange?: (busy: boolean) => void;
}

export function ProductFiscalSection({ apiClient, organizationId, productId, onSaverChange, onBusyChange }: ProductFiscalSectionProps) {
  const [form, setForm] = useState<ProductFiscalForm>(DEFAULT_PRODUCT_FISCAL);
  const [changed, setChanged] = useState(false);
  const [open, setOpen] = useState(false);
  const [loading, setLoading] = useState(productId !== null);
  const [status, setStatus] = useState<string | null>(null);
  const guard = useActionGuard();

  useEffect(() => {
    if (productId === null) return;
    let live = true;
    setLoading(true);
    apiClient
      .getProductFiscalProfile(organizationId, productId)
      .then((reply) => {
        if (live) setForm(productFiscalForm(parseProductFiscalProfile(reply)));
      })
      .catch(() => {
        if (!live) return;
        setStatus("No pudimos cargar los datos fiscales. Vuelve a abrir el producto.");
        setOpen(true);
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, productId]);

  useEffect(() => onBusyChange?.(loading || guard.busy), [loading, guard.busy, onBusyChange]);

  const send = async (id: string) => {
    const body = productFiscalBody(form);
    if (!body.ok) throw new Error(body.error);
    await apiClient.saveProductFiscalProfile(organizationId, id, body.body);
  };
  useEffect(() => {
    if (productId === null) onSaverChange?.(changed ? send : null);
    // The saver is renewed whenever the form changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [productId, changed, form]);

  const edit = (patch: Partial<ProductFiscalForm>) => {
    setForm((current) => ({ ...current, ...patch }));
    setChanged(true);
    setStatus(null);
  };
  const save = (id: string) =>
    guard.run(async () => {
      const body = productFiscalBody(form);
      if (!body.ok) {
        setStatus(body.error);
        return;
      }
      try {
        await apiClient.saveProductFiscalProfile(organizationId, id, body.body);
        setChanged(false);
        setStatus("Datos fiscales guardados.");
      } catch (reason) {
        setStatus(saveFailureText(reason instanceof Error ? reason.message : null));
      }
    });

  return (
    <details className="vk-disclosure vk-disclosure--card" open={open} onToggle={(e) => setOpen(e.currentTarget.open)}>
      <summary>Facturación / SAT (opcional)</summary>
      <div className="vk-disclosure__body vk-fiscal-form">
        <p className="vk-fiscal-form__wide">
          Configura estos datos si utilizas facturación CFDI.{" "}
          <a href={SAT_CATALOG_URL} target="_blank" rel="noreferrer">
            Consultar catálogo oficial del SAT
          </a>
        </p>
        {loading ? <p className="vk-hint-text vk-fiscal-form__wide">Cargando datos fiscales…</p> : null}
        <SatPicker
          apiClient={apiClient}
          organizationId={organizationId}
          kind="product"
          label="Clave SAT del producto"
          placeholder="Buscar por nombre o clave"
          value={form.productServiceCode}
          onSelect={(code) => edit({ productServiceCode: code })}
          active={open}
        />
        <SatPicker
          apiClient={apiClient}
          organizationId={organizationId}
          kind="unit"
          label="Unidad SAT"
          placeholder="Buscar unidad o clave"
          value={form.unitCode}
          onSelect={(code) => edit({ unitCode: code })}
          active={open}
        />
        <Select
          label="¿Cómo se aplican los impuestos?"
          options={TAX_OBJECTS}
          value={form.taxObjectCode}
          onChange={(e) => edit({ taxObjectCode: TAX_OBJECTS.find((t) => t.value === e.target.value)?.value ?? "02" })}
        />
        <Field
          label="Tasa de IVA"
          placeholder="Ej. 16"
          inputMode="decimal"
          value={form.vatPercent}
          onChange={(e) => edit({ vatPercent: e.target.value })}
        />
        <details className="vk-disclosure vk-fiscal-form__wide">
          <summary>Opciones fiscales avanzadas</summary>
          <div className="vk-disclosure__body">
            <Field
              label="Tasa de IEPS, si aplica"
              placeholder="Sin IEPS"
              inputMode="decimal"
              value={form.iepsPercent}
              onChange={(e) => edit({ iepsPercent: e.target.value })}
            />
          </div>
        </details>
        {status ? (
          <p className="vk-fiscal-form__wide" role="status">
            {status}
          </p>
        ) : null}
        {productId === null ? (
          <p className="vk-hint-text vk-fiscal-form__wide">Se guardarán al crear el producto.</p>
        ) : (
          <div className="vk-fiscal-form__wide vk-fiscal-form__actions">
            <Button variant="secondary" busy={guard.busy} disabled={!changed || loading || guard.busy} onClick={() => void save(productId)}>
              {guard.busy ? "Guardando…" : "Guardar datos fiscales"}
            </Button>
          </div>
        )}
      </div>
    </details>
  );
}
