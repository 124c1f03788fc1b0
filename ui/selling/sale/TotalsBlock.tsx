// The totals of the cart: subtotal, promotions, manual discount and the
// verified total, with the special price and the applied offers.
import { memo } from "react";
import type { PricingQuote } from "../../core/records/counter";
import { Money } from "../../kit";
import type { TotalsView } from "./totals";

export interface TotalsBlockProps {
  totals: TotalsView;
  quote: PricingQuote | null;
  currency: string;
}

function TotalsBlockView({ totals, quote, currency }: TotalsBlockProps) {
  return (
    <div className="vk-sale-totals">
      {quote?.automaticPriceRule ? (
        <div className="vk-sale-totals__rule" role="note">
          <strong>Precio especial aplicado</strong>
          <span>Precio de {quote.priceListName}</span>
        </div>
      ) : null}
      {quote && quote.appliedPromotions.length > 0 ? (
        <div className="vk-sale-totals__offers">
          <strong>Ofertas aplicadas</strong>
          <ul>
            {quote.appliedPromotions.map((promotion) => (
              <li key={promotion.id}>
                <span className="vk-sale-totals__offer-name">{promotion.name}</span>
                <span className="vk-sale-totals__offer-text">{promotion.explanation}</span>
                <span>
                  −<Money amount={promotion.discountAmount} currency={currency} />
                </span>
              </li>
            ))}
          </ul>
        </div>
      ) : null}
      <dl className="vk-sale-totals__rows">
        <div>
          <dt>Subtotal</dt>
          <dd>
            <Money amount={totals.subtotal} currency={currency} />
          </dd>
        </div>
        {totals.promotions ? (
          <div>
            <dt>Promociones</dt>
            <dd>
              −<Money amount={totals.promotions} currency={currency} />
            </dd>
          </div>
        ) : null}
        {totals.manualDiscount ? (
          <div>
            <dt>Descuento manual</dt>
            <dd>
              −<Money amount={totals.manualDiscount} currency={currency} />
            </dd>
          </div>
        ) : null}
        <div className="vk-sale-totals__total">
          <dt>Total</dt>
          <dd>{totals.total === "updating" ? "Actualizando…" : <Money amount={totals.total} currency={currency} />}</dd>
        </div>
      </dl>
    </div>
  );
}

export const TotalsBlock = memo(TotalsBlockView);
