// The local receipt of a sale kept on this computer until the service
// confirms it: no folio yet, only the operation id as its reference.
import { Printer } from "lucide-react";
import { useRef } from "react";
import { compactQuantity } from "../../core/decimal";
import { AlertLine, Button, Dialog } from "../../kit";
import { formatMoneyText } from "../../kit/moneyFormat";
import type { OfflineReceiptData } from "./completion";
import "./ticket.css";

export interface OfflineReceiptProps {
  receipt: OfflineReceiptData;
  currency?: string;
  error: string | null;
  busy: boolean;
  onPrint: () => void;
  onClose: () => void;
}

export function OfflineReceipt({ receipt, currency, error, busy, onPrint, onClose }: OfflineReceiptProps) {
  const printRef = useRef<HTMLButtonElement>(null);
  return (
    <Dialog
      open
      onOpenChange={(next) => {
        if (!next) onClose();
      }}
      title="Comprobante local pendiente"
      initialFocus={printRef}
      dismissible={!busy}
      size="sm"
      className="vk-ticket-host"
    >
      <div className="vk-ticket-dialog">
        <div id="offline-sale-ticket" className="vk-ticket">
          <header className="vk-ticket__header">
            <strong className="vk-ticket__org">Comprobante local pendiente</strong>
            <span>Guardada en este equipo. Aún no tiene folio del servidor.</span>
            <span className="vk-ticket__reference">Referencia local: {receipt.operationId}</span>
          </header>
          <ul className="vk-ticket__lines">
            {receipt.lines.map((line) => (
              <li key={line.item.variantId} className="vk-ticket__line">
                {line.item.productName} · {line.item.variantName} · {compactQuantity(line.quantity)}
              </li>
            ))}
          </ul>
          <div className="vk-ticket__row vk-ticket__row--total">
            <span>Total {formatMoneyText(receipt.total, currency)}</span>
          </div>
        </div>
        <Button ref={printRef} variant="primary" size="lg" block icon={<Printer />} busy={busy} onClick={onPrint}>
          Imprimir comprobante local
        </Button>
        {error ? <AlertLine tone="warning">{error}</AlertLine> : null}
      </div>
    </Dialog>
  );
}
