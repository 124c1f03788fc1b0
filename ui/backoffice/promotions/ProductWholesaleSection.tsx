// "Precio mayoreo" of the product editor: one price field over the product's
// stored tiers. The editor saves it after the product; blanking the price
// disables wholesale and keeps the tiers for later.
import { useEffect, useRef, useState } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import type { WholesaleTier } from "../../core/records/promotions";
import { Button, Field } from "../../kit";
import type { EditorPanelProps } from "../product-editor/editorSlots";
import { amountInputDisplay as moneyForm } from "../../core/decimal";
import { wholesaleFromPrice, wholesalePriceOf, wholesaleProblem } from "./wholesalePrice";

export type WholesaleSectionApi = Pick<ShellApiClient, "getProductWholesale" | "saveProductWholesale">;

export interface ProductWholesaleSectionProps extends EditorPanelProps {
  api: WholesaleSectionApi;
  currency: string;
}

export function ProductWholesaleSection(props: ProductWholesaleSectionProps) {
  const { api, organizationId } = props;
  // The product the editor opened with: a product created by this save needs no reading back.
  const [opened] = useState(props.productId);
  const [tiers, setTiers] = useState<WholesaleTier[]>([]);
  const [price, setPrice] = useState("");
  const [changed, setChanged] = useState(false);
  const [state, setState] = useState<"loading" | "idle" | "failed">(opened ? "loading" : "idle");
  const [attempt, setAttempt] = useState(0);
  // The editor hands new callbacks on every render; the latest ones are called.
  const callbacks = useRef(props);
  callbacks.current = props;

  useEffect(() => {
    if (!opened) return;
    let live = true;
    setState("loading");
    api.getProductWholesale(organizationId, opened).then(
      (stored) => {
        if (!live) return;
        setTiers(stored.tiers);
        const current = wholesalePriceOf(stored);
        setPrice(current ? moneyForm(current) : "");
        setState("idle");
      },
      () => live && setState("failed"),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId, opened, attempt]);

  useEffect(() => {
    callbacks.current.onBusyChange(state === "loading");
    callbacks.current.onLoadFailedChange?.(state === "failed");
  }, [state]);

  useEffect(() => {
    const draft = wholesaleFromPrice(price, tiers);
    const problem = changed ? wholesaleProblem(draft) : null;
    callbacks.current.onProblemChange?.(problem);
    callbacks.current.onSaverChange(
      changed && !problem
        ? async (productId) => {
            const stored = await api.saveProductWholesale(organizationId, productId, { enabled: draft.enabled, tiers: draft.tiers });
            setTiers(stored.tiers);
            setChanged(false);
          }
        : null,
    );
  }, [api, organizationId, price, tiers, changed]);

  if (state === "loading") return <p className="vk-promo-muted">Cargando precio mayoreo…</p>;
  if (state === "failed")
    return (
      <p className="vk-promo-muted" role="alert">
        No se pudo cargar el precio mayoreo.{" "}
        <Button size="sm" variant="secondary" onClick={() => setAttempt((n) => n + 1)}>
          Reintentar
        </Button>
      </p>
    );
  return (
    <Field
      label={`Precio mayoreo (${props.currency})`}
      hint="Opcional. Se elige manualmente al vender; aplica a las variantes de este producto."
      inputMode="decimal"
      value={price}
      error={changed ? (wholesaleProblem(wholesaleFromPrice(price, tiers)) ?? undefined) : undefined}
      onChange={(e) => {
        setPrice(e.target.value);
        setChanged(true);
      }}
    />
  );
}
