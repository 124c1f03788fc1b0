// One cart line as one row (names, quantity steps, amount) so a basket of ten
// shows without scrolling; its names open the rest in place: unit price,
// presentation, price mode, promotions, note and discount. Redrawn only when
// its own line or message changes, or its quote line reads differently.
import { Minus, Plus, Trash2 } from "lucide-react";
import { memo, useId, useState } from "react";
import { amountInputDisplay, compactQuantity, parseTenThousandths } from "../../core/decimal";
import type { QuoteLine } from "../../core/records/counter";
import { productAndVariant } from "../../core/records/variantName";
import { Button, Field, IconButton, Money, Select } from "../../kit";
import { canIncrease, wholesaleUnitPrice } from "./cart";
import { needsReason } from "./discounts";
import type { LineChange } from "./saleState";
import type { CartLine } from "./saleContracts";
import { lineFigures, promotionSaving, sameQuoteShown } from "./totals";

export interface CartLineRowProps {
  line: CartLine;
  quoteLine: QuoteLine | undefined;
  /** The quantity validation message, if any. */
  problem: string | null;
  currency: string;
  canDiscount: boolean;
  /** Busy or a result is unconfirmed: the line cannot change. */
  disabled: boolean;
  onChange: (variantId: string, change: LineChange) => void;
  onRemove: (variantId: string) => void;
}

const KIND_PREFIX: Record<string, string> = { service: "Servicio · ", bundle: "Kit · " };

/** What a field shows: the text as typed while it is the stored one, else the screen's own form of the value. */
function shown(draft: string | null, stored: string, form: (text: string) => string): string {
  return draft !== null && draft === stored ? draft : form(stored);
}

function CartLineRowView({ line, quoteLine, problem, currency, canDiscount, disabled, onChange, onRemove }: CartLineRowProps) {
  const { item } = line;
  const variantId = item.variantId;
  const [quantityDraft, setQuantityDraft] = useState<string | null>(null);
  const [discountDraft, setDiscountDraft] = useState<string | null>(null);
  // A line that carries a note or a discount opens with its details shown.
  const [open, setOpen] = useState(line.note !== "" || parseTenThousandths(line.discountAmount) > 0n);
  const detailsId = useId();
  const presentation = item.presentations.find((entry) => entry.id === item.selectedPresentationId);
  const figures = lineFigures(line, quoteLine);
  const wholesale = wholesaleUnitPrice(item);
  const showPriceMode = wholesale !== null || line.priceMode === "wholesale";
  const saving = promotionSaving(quoteLine);
  const title = presentation ? `${item.productName} · ${presentation.name}` : productAndVariant(item.productName, item.variantName);

  const stockText =
    item.trackInventory && item.availableQuantity !== null ? `Existencia: ${compactQuantity(item.availableQuantity)}` : null;

  return (
    <li className="vk-sale-line" aria-label={title} data-invalid={problem ? true : undefined} data-open={open ? true : undefined}>
      {/* One row per line: the rest of the line's controls open in place. */}
      <div className="vk-sale-line__row">
        <button
          type="button"
          className="vk-sale-line__names"
          aria-expanded={open}
          aria-controls={detailsId}
          onClick={() => setOpen((shown) => !shown)}
        >
          <span className="vk-sale-line__product">{item.productName}</span>
          <span className="vk-sale-line__variant">
            {KIND_PREFIX[item.catalogKind] ?? ""}
            {presentation?.name ?? item.variantName} · {item.code ?? "Sin código"}
            {stockText ? (
              <>
                {" · "}
                <span className="vk-sale-line__stock">{stockText}</span>
              </>
            ) : null}
          </span>
          {saving || quoteLine?.wholesaleApplied ? (
            <span className="vk-sale-line__badges">
              {saving ? (
                <span className="vk-sale-line__saving">
                  Ahorro promo −<Money amount={saving.promotionDiscountAmount} currency={currency} />
                </span>
              ) : null}
              {saving?.promotions.map((promotion) => (
                <span key={promotion.promotionId} className="vk-sale-line__promo-name">
                  {promotion.promotionName} · {promotion.ruleSnapshot}
                </span>
              ))}
              {quoteLine?.wholesaleApplied ? <span className="vk-sale-line__saving">Mayoreo aplicado</span> : null}
            </span>
          ) : null}
        </button>
        <div className="vk-sale-line__quantity">
          <IconButton
            size="sm"
            label="Disminuir"
            icon={<Minus />}
            disabled={disabled}
            onClick={() => onChange(variantId, { kind: "decrease" })}
          />
          <Field
            variant="number"
            label="Cantidad"
            labelHidden
            value={shown(quantityDraft, line.quantity, compactQuantity)}
            selectOnFocus
            disabled={disabled}
            error={problem ?? undefined}
            controlClassName="vk-sale-line__quantity-input"
            onChange={(event) => {
              setQuantityDraft(event.target.value);
              onChange(variantId, { kind: "quantity", value: event.target.value });
            }}
          />
          <IconButton
            size="sm"
            label="Aumentar"
            icon={<Plus />}
            disabled={disabled || !canIncrease(line)}
            onClick={() => onChange(variantId, { kind: "increase" })}
          />
        </div>
        <Money amount={figures.amount} currency={currency} className="vk-sale-line__amount" />
        <IconButton size="sm" label="Eliminar línea" icon={<Trash2 />} disabled={disabled} onClick={() => onRemove(variantId)} />
      </div>

      {open ? (
        <div className="vk-sale-line__details" id={detailsId}>
          <span className="vk-sale-line__unit">
            <Money amount={figures.unitPrice} currency={currency} /> c/u
          </span>

          {item.presentations.length > 0 ? (
            <Select
              label="Presentación"
              size="md"
              value={item.selectedPresentationId ?? ""}
              disabled={disabled}
              onChange={(event) => onChange(variantId, { kind: "presentation", presentationId: event.target.value || null })}
              options={[
                { value: "", label: "Unidad individual" },
                ...item.presentations.map((entry) => ({
                  value: entry.id,
                  label: `${entry.name} · ${compactQuantity(entry.factorToBase)} base`,
                })),
              ]}
            />
          ) : null}

          {showPriceMode ? (
            <div className="vk-sale-line__price-mode" role="group" aria-label="Tipo de precio">
              <span className="vk-sale-line__caption">Tipo de precio</span>
              <Button
                size="sm"
                variant={line.priceMode === "retail" ? "primary" : "secondary"}
                aria-pressed={line.priceMode === "retail"}
                disabled={disabled}
                onClick={() => onChange(variantId, { kind: "priceMode", value: "retail" })}
              >
                Menudeo <Money amount={item.price} currency={currency} />
              </Button>
              <Button
                size="sm"
                variant={line.priceMode === "wholesale" ? "primary" : "secondary"}
                aria-pressed={line.priceMode === "wholesale"}
                disabled={disabled || wholesale === null}
                onClick={() => onChange(variantId, { kind: "priceMode", value: "wholesale" })}
              >
                {wholesale === null ? (
                  "Sin precio mayoreo"
                ) : (
                  <>
                    Mayoreo <Money amount={wholesale} currency={currency} />
                  </>
                )}
              </Button>
            </div>
          ) : null}

          {saving ? (
            <div className="vk-sale-line__promo">
              <span>
                Normal <Money amount={saving.grossAmount} currency={currency} />
              </span>
            </div>
          ) : null}

          <Field
            variant="textarea"
            label="Nota del artículo"
            maxLength={1000}
            rows={2}
            value={line.note}
            disabled={disabled}
            onChange={(event) => onChange(variantId, { kind: "note", value: event.target.value })}
          />
          {canDiscount ? (
            <>
              <Field
                variant="number"
                label="Descuento de línea"
                placeholder="0.00"
                prefix="$"
                selectOnFocus
                value={shown(discountDraft, line.discountAmount, amountInputDisplay)}
                disabled={disabled}
                onChange={(event) => {
                  setDiscountDraft(event.target.value);
                  onChange(variantId, { kind: "discount", value: event.target.value });
                }}
              />
              {needsReason(line.discountAmount) ? (
                <Field
                  label="Motivo del descuento"
                  placeholder="Motivo obligatorio"
                  required
                  maxLength={240}
                  value={line.discountReason}
                  disabled={disabled}
                  onChange={(event) => onChange(variantId, { kind: "reason", value: event.target.value })}
                />
              ) : null}
            </>
          ) : null}
        </div>
      ) : null}
    </li>
  );
}

function sameRow(before: CartLineRowProps, after: CartLineRowProps): boolean {
  return (
    before.line === after.line &&
    before.problem === after.problem &&
    before.currency === after.currency &&
    before.canDiscount === after.canDiscount &&
    before.disabled === after.disabled &&
    before.onChange === after.onChange &&
    before.onRemove === after.onRemove &&
    sameQuoteShown(after.line, before.quoteLine, after.quoteLine)
  );
}

export const CartLineRow = memo(CartLineRowView, sameRow);
