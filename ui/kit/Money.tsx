import { cx } from "./cx";
import { DEFAULT_CURRENCY, formatMoneyValue } from "./moneyFormat";

export interface MoneyProps {
  /** Decimal text as the API sends it ("1234.5000"). */
  amount: string;
  /** ISO 4217 code of the organization's currency (default MXN). */
  currency?: string;
  className?: string;
}

/** An amount in the es-MX currency format: "1234.5000" → "$1,234.50". */
export function Money({ amount, currency = DEFAULT_CURRENCY, className }: MoneyProps) {
  const value = formatMoneyValue(amount, currency);
  if (!value) {
    return (
      <span className={cx("vk-money", "vk-money--invalid", className)} title="Importe no disponible">
        —
      </span>
    );
  }
  return <span className={cx("vk-money", value.sign < 0 && "vk-money--negative", className)}>{value.text}</span>;
}
