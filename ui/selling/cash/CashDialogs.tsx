// The three write dialogs of the cash screen: open a shift, a manual cash
// movement, and the count that closes the shift.
import { useRef } from "react";
import type { CashSession, CashSessionDetail } from "../../core/records/cash";
import { AlertLine, Button, Dialog, Field, FormDialog, Select } from "../../kit";
import { cashMoney, reasonOptions, type MovementReason } from "./cashFormat";
import type { CloseForm, FieldErrors, MovementForm, OpenForm } from "./cashForms";
import { CashRows } from "./CashCutReport";
import { closeResultRows } from "./cashReport";

interface ActionState {
  busy: boolean;
  error: string | null;
  fieldErrors: FieldErrors;
  onCancel: () => void;
}

export interface OpenCashDialogProps extends ActionState {
  registerName: string;
  form: OpenForm;
  onChange: (form: OpenForm) => void;
  onSubmit: () => void;
}

export function OpenCashDialog({ registerName, form, onChange, ...action }: OpenCashDialogProps) {
  const amountRef = useRef<HTMLInputElement>(null);
  return (
    <FormDialog
      formClassName="vk-cash-form"
      {...action}
      title="Abrir caja"
      description="Registra el efectivo disponible al comenzar este turno."
      submitLabel="Abrir caja"
      initialFocus={amountRef}
    >
      <Field label="Caja" value={registerName} readOnly />
      <Field
        ref={amountRef}
        variant="number"
        label="Fondo inicial"
        required
        prefix="$"
        selectOnFocus
        value={form.openingAmount}
        error={action.fieldErrors.openingAmount}
        onChange={(event) => onChange({ ...form, openingAmount: event.target.value })}
      />
      <Field
        variant="textarea"
        label="Nota opcional"
        maxLength={1000}
        value={form.note}
        error={action.fieldErrors.note}
        onChange={(event) => onChange({ ...form, note: event.target.value })}
      />
    </FormDialog>
  );
}

export interface MovementDialogProps extends ActionState {
  form: MovementForm;
  onChange: (form: MovementForm) => void;
  onSubmit: () => void;
}

export function MovementDialog({ form, onChange, ...action }: MovementDialogProps) {
  const entry = form.type === "manual_in";
  const noteRequired = form.reasonCode === "other";
  return (
    <FormDialog
      formClassName="vk-cash-form"
      {...action}
      title={entry ? "Entrada de efectivo" : "Salida de efectivo"}
      description={entry ? "Este movimiento aumenta el efectivo físico esperado." : "Este movimiento reduce el efectivo físico esperado."}
      submitLabel={entry ? "Confirmar entrada" : "Confirmar salida"}
    >
      <Field
        variant="number"
        label="Monto"
        required
        prefix="$"
        value={form.amount}
        error={action.fieldErrors.amount}
        onChange={(event) => onChange({ ...form, amount: event.target.value })}
      />
      <Select
        label="Motivo"
        value={form.reasonCode}
        options={reasonOptions(form.type)}
        onChange={(event) => onChange({ ...form, reasonCode: event.target.value as MovementReason })}
      />
      <Field
        variant="textarea"
        label={noteRequired ? "Nota obligatoria" : "Nota"}
        required={noteRequired}
        maxLength={1000}
        value={form.note}
        error={action.fieldErrors.note}
        onChange={(event) => onChange({ ...form, note: event.target.value })}
      />
    </FormDialog>
  );
}

export interface CloseCashDialogProps extends ActionState {
  session: CashSession | null;
  canViewExpected: boolean;
  currency: string;
  form: CloseForm;
  onChange: (form: CloseForm) => void;
  onSubmit: () => void;
  /** The closed session once the close succeeded. */
  result: CashSessionDetail | null;
  onFinish: () => void;
}

export function CloseCashDialog({ session, canViewExpected, currency, form, onChange, result, onFinish, ...action }: CloseCashDialogProps) {
  if (result) {
    return (
      <Dialog
        open
        onOpenChange={(open) => (open ? undefined : onFinish())}
        title="Corte y cierre de caja"
        footer={
          <Button variant="primary" onClick={onFinish}>
            Terminar
          </Button>
        }
      >
        <CashRows rows={closeResultRows(result, currency)} className="vk-cash-result" />
        {action.error ? <AlertLine tone="danger">{action.error}</AlertLine> : null}
      </Dialog>
    );
  }
  return (
    <FormDialog
      formClassName="vk-cash-form"
      {...action}
      title="Corte y cierre de caja"
      description={
        canViewExpected
          ? "Confirma el conteo; la diferencia quedará registrada."
          : "Cuenta el efectivo disponible en caja. El importe esperado se revelará después de confirmar."
      }
      submitLabel="Confirmar cierre"
    >
      {canViewExpected ? (
        <CashRows rows={[{ label: "Efectivo esperado", value: cashMoney(session?.summary.expectedCash ?? null, currency) }]} />
      ) : (
        <p className="vk-cash-form__blind">Cierre ciego: el esperado no está incluido en esta vista.</p>
      )}
      <Field
        variant="number"
        label="Efectivo contado"
        required
        prefix="$"
        value={form.countedCash}
        error={action.fieldErrors.countedCash}
        onChange={(event) => onChange({ ...form, countedCash: event.target.value })}
      />
      <Field
        variant="textarea"
        label="Nota de cierre opcional"
        maxLength={1000}
        value={form.note}
        error={action.fieldErrors.note}
        onChange={(event) => onChange({ ...form, note: event.target.value })}
      />
    </FormDialog>
  );
}
