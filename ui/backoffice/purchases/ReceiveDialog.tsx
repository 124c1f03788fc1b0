// "Recibir mercancía": what arrives now per line, with its lots for lot-tracked variants.
import type { PurchaseDetail } from "../../core/records/purchases";
import { Field, FormDialog } from "../../kit";
import { compactQuantity } from "../../core/decimal";
import { pendingEntered, unitOf, type ReceiptDraftLine } from "./purchaseRules";

export interface ReceiveDialogProps {
  purchase: PurchaseDetail;
  draft: readonly ReceiptDraftLine[];
  onChange: (draft: ReceiptDraftLine[]) => void;
  busy: boolean;
  error: string | null;
  onSubmit: () => void;
  onCancel: () => void;
}

export function ReceiveDialog({ purchase, draft, onChange, busy, error, onSubmit, onCancel }: ReceiveDialogProps) {
  const set = (index: number, change: Partial<ReceiptDraftLine>) => onChange(draft.map((d, i) => (i === index ? { ...d, ...change } : d)));
  return (
    <FormDialog
      title="Recibir mercancía"
      description={`OC-${purchase.folio} · ${purchase.supplierName} · ${purchase.warehouseName}`}
      submitLabel="Confirmar recepción"
      busy={busy}
      error={error}
      onSubmit={onSubmit}
      onCancel={onCancel}
      formClassName="vk-purchases__form"
    >
      {draft.map((d, index) => {
        const unit = unitOf(d.line);
        return (
          <fieldset key={d.line.id} className="vk-purchases__line">
            <legend>{d.line.productName}</legend>
            <p className="vk-purchases__muted">
              {`Pedido ${compactQuantity(d.line.enteredQuantity)} ${unit} · recibido base ${compactQuantity(d.line.quantityReceived)} · pendiente ${pendingEntered(d.line)} ${unit}`}
            </p>
            <Field
              variant="number"
              label={`Recibir ahora · ${d.line.productName}`}
              value={d.quantity}
              selectOnFocus
              suffix={unit}
              onChange={(e) => set(index, { quantity: e.target.value })}
            />
            {d.tracksLots ? (
              <Field
                variant="textarea"
                required
                label={`Lotes (código:cantidad en ${d.line.presentationName ?? "unidad base"}:caducidad)`}
                placeholder={"LOTE-A:6:2027-12-31\nLOTE-B:6"}
                hint="Los productos con lotes pueden dividir la recepción en varias líneas; la suma debe coincidir exactamente."
                value={d.lotsText}
                onChange={(e) => set(index, { lotsText: e.target.value })}
              />
            ) : null}
          </fieldset>
        );
      })}
    </FormDialog>
  );
}
