// "Datos fiscales" of the selected customer. The invoicing module brings the
// receiver's form; until it is registered this dialog says plainly that
// nothing fiscal is captured or saved here, instead of a form that goes nowhere.
import type { ReactNode } from "react";
import { AlertLine, Button, Dialog, DialogClose } from "../../kit";
import type { CustomerWords } from "./customerWords";

export interface FiscalDialogSlotProps {
  customer: { id: string; name: string; customerCode: string };
  words: CustomerWords;
  busy: boolean;
  error: string | null;
  onClose: () => void;
}

/** What fills the slot: the invoicing module's dialog, or the placeholder below. */
export type FiscalDialogSlot = (props: FiscalDialogSlotProps) => ReactNode;

export const FISCAL_PENDING_TEXT =
  "La captura del RFC, la razón social, el régimen fiscal y el uso CFDI llegará con la facturación electrónica. Por ahora no se guarda ningún dato fiscal desde esta pantalla.";

export function FiscalDataPlaceholder({ customer, words, onClose }: FiscalDialogSlotProps) {
  return (
    <Dialog
      open
      size="sm"
      title="Datos fiscales"
      description={`${customer.name} · ${customer.customerCode}`}
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
      footer={
        <DialogClose>
          <Button variant="primary">Entendido</Button>
        </DialogClose>
      }
    >
      <AlertLine tone="info" title={`Aún no puedes facturar a este ${words.singularLower} desde aquí.`}>
        {FISCAL_PENDING_TEXT}
      </AlertLine>
    </Dialog>
  );
}
