// "Apartado #n": the customer, the amounts, the lines, the payments and the
// actions its status allows, with their dialogs.
import { ArrowLeft } from "lucide-react";
import type { Layaway, LayawayLine, LayawayPayment } from "../../core/records/layaways";
import type { Register } from "../../core/records/masterData";
import { AlertLine, Badge, Button, Card, Field, FormDialog, Select, Spinner, Table, type TableColumn } from "../../kit";
import type { LayawayCapabilities } from "./capabilities";
import {
  unitPriceText,
  centsReceived,
  balanceAfter,
  localDate,
  localDateTime,
  methodLabel,
  PAYMENT_METHODS,
  statusLabel,
  statusTone,
  type LayawayPaymentMethod,
  type PaymentForm,
} from "./layawayRules";

export type DetailDialog = "pay" | "extend" | "cancel";

export interface LayawayDetailProps {
  layaway: Layaway | null;
  loadError: string | null;
  can: LayawayCapabilities;
  busy: boolean;
  error: string | null;
  dialog: DetailDialog | null;
  registers: readonly Register[];
  paymentForm: PaymentForm;
  onPaymentChange: (form: PaymentForm) => void;
  extendDay: string;
  onExtendDayChange: (day: string) => void;
  onBack: () => void;
  onDialog: (dialog: DetailDialog | null) => void;
  onPay: () => void;
  onExtend: () => void;
  onCancelLayaway: () => void;
  onComplete: () => void;
}

const lineColumns: TableColumn<LayawayLine>[] = [
  { key: "product", header: "Producto", cell: (line) => line.productNameSnapshot },
  { key: "variant", header: "Variante", cell: (line) => line.variantNameSnapshot ?? "-" },
  { key: "quantity", header: "Cantidad", numeric: true, cell: (line) => line.quantity },
  { key: "price", header: "Precio Unitario", numeric: true, cell: (line) => unitPriceText(line.unitPrice) },
  { key: "total", header: "Total", numeric: true, cell: (line) => centsReceived(line.totalAmount) },
];

const paymentColumns: TableColumn<LayawayPayment>[] = [
  { key: "date", header: "Fecha", cell: (payment) => localDateTime(payment.createdAt) },
  { key: "method", header: "Método", cell: (payment) => methodLabel(payment.method) },
  { key: "amount", header: "Monto", numeric: true, cell: (payment) => centsReceived(payment.amount) },
  { key: "reference", header: "Referencia", cell: (payment) => payment.reference || "-" },
];

export function LayawayDetail(props: LayawayDetailProps) {
  const { layaway, loadError, can, busy, error, dialog, onBack, onDialog } = props;
  const back = (
    <Button variant="ghost" icon={<ArrowLeft />} disabled={busy} onClick={onBack}>
      Regresar
    </Button>
  );
  if (!layaway) {
    return (
      <div className="vk-screen vk-screen--stack vk-layaways">
        {loadError !== null ? (
          <AlertLine tone="danger" title="Error">
            {loadError || "No se encontró el apartado"}
          </AlertLine>
        ) : (
          <p className="vk-layaways__muted" role="status">
            <Spinner size="sm" /> Cargando...
          </p>
        )}
        <div className="vk-layaways__actions">{back}</div>
      </div>
    );
  }
  const active = layaway.status === "active";
  const paid = layaway.status === "paid";
  const closeDialog = () => onDialog(null);
  return (
    <div className="vk-screen vk-screen--stack vk-layaways">
      <header className="vk-heading-block vk-heading-block--bar vk-layaways__heading">
        <div>
          <h1 className="vk-heading-block__title">{`Apartado #${layaway.layawayNumber}`}</h1>
        </div>
        <div className="vk-layaways__actions">
          {back}
          {active && can.pay ? (
            <Button variant="primary" disabled={busy} onClick={() => onDialog("pay")}>
              Registrar abono
            </Button>
          ) : null}
          {active && can.create ? (
            <Button disabled={busy} onClick={() => onDialog("extend")}>
              Extender fecha
            </Button>
          ) : null}
          {active && can.cancel ? (
            <Button variant="danger" disabled={busy} onClick={() => onDialog("cancel")}>
              Cancelar
            </Button>
          ) : null}
          {paid && can.complete ? (
            <Button variant="primary" busy={busy} onClick={props.onComplete}>
              Finalizar venta
            </Button>
          ) : null}
        </div>
      </header>

      {error && dialog === null ? <AlertLine tone="danger">{error}</AlertLine> : null}

      <div className="vk-layaways__grid">
        <Card title="Detalles del cliente" headingLevel={2}>
          <dl className="vk-layaways__facts">
            <div>
              <dt>Nombre:</dt>
              <dd>{layaway.customerNameSnapshot ?? "Mostrador"}</dd>
            </div>
            <div>
              <dt>Fecha límite:</dt>
              <dd>{localDate(layaway.dueDate)}</dd>
            </div>
            <div>
              <dt>Estado:</dt>
              <dd>
                <Badge tone={statusTone(layaway.status)}>{statusLabel(layaway.status)}</Badge>
              </dd>
            </div>
            {layaway.note ? (
              <div>
                <dt>Notas:</dt>
                <dd>{layaway.note}</dd>
              </div>
            ) : null}
          </dl>
        </Card>
        <Card title="Resumen financiero" headingLevel={2}>
          <dl className="vk-layaways__facts">
            <div>
              <dt>Total:</dt>
              <dd>{centsReceived(layaway.total)}</dd>
            </div>
            <div>
              <dt>Abonado:</dt>
              <dd>{centsReceived(layaway.paidAmount)}</dd>
            </div>
            <div>
              <dt>Saldo pendiente:</dt>
              <dd>{centsReceived(layaway.pendingBalance)}</dd>
            </div>
          </dl>
        </Card>
      </div>

      <Card title="Productos" headingLevel={2} flush>
        <Table columns={lineColumns} rows={layaway.lines} rowKey={(line) => line.id} caption="Productos" captionHidden />
      </Card>
      <Card title="Historial de pagos" headingLevel={2} flush>
        <Table
          columns={paymentColumns}
          rows={layaway.payments}
          rowKey={(payment) => payment.id}
          caption="Historial de pagos"
          captionHidden
          empty="No hay pagos registrados."
        />
      </Card>

      {dialog === "pay" ? (
        <FormDialog
          formClassName="vk-layaways-form"
          title="Registrar abono"
          busy={busy}
          error={error}
          submitLabel="Abonar"
          onCancel={closeDialog}
          onSubmit={props.onPay}
        >
          <dl className="vk-layaways__facts">
            <div>
              <dt>Saldo actual:</dt>
              <dd>{centsReceived(layaway.pendingBalance)}</dd>
            </div>
            <div>
              <dt>Nuevo saldo:</dt>
              <dd>{`$${balanceAfter(layaway.pendingBalance, props.paymentForm.amount)}`}</dd>
            </div>
          </dl>
          <Field
            variant="number"
            label="Monto"
            required
            prefix="$"
            value={props.paymentForm.amount}
            onChange={(event) => props.onPaymentChange({ ...props.paymentForm, amount: event.target.value })}
          />
          <Select
            label="Método de pago"
            value={props.paymentForm.method}
            options={PAYMENT_METHODS}
            onChange={(event) => props.onPaymentChange({ ...props.paymentForm, method: event.target.value as LayawayPaymentMethod })}
          />
          {props.paymentForm.method === "cash" ? (
            <Select
              label="Caja"
              required
              placeholder="Selecciona…"
              value={props.paymentForm.registerId}
              options={props.registers.map((register) => ({ value: register.id, label: register.name }))}
              onChange={(event) => props.onPaymentChange({ ...props.paymentForm, registerId: event.target.value })}
            />
          ) : null}
          <Field
            label="Referencia (opcional)"
            maxLength={200}
            value={props.paymentForm.reference}
            onChange={(event) => props.onPaymentChange({ ...props.paymentForm, reference: event.target.value })}
          />
        </FormDialog>
      ) : null}

      {dialog === "extend" ? (
        <FormDialog
          formClassName="vk-layaways-form"
          title="Extender fecha límite"
          busy={busy}
          error={error}
          submitLabel="Guardar"
          onCancel={closeDialog}
          onSubmit={props.onExtend}
        >
          <Field
            label="Nueva fecha límite"
            type="date"
            required
            value={props.extendDay}
            onChange={(event) => props.onExtendDayChange(event.target.value)}
          />
        </FormDialog>
      ) : null}

      {dialog === "cancel" ? (
        <FormDialog
          formClassName="vk-layaways-form"
          title="Cancelar apartado"
          busy={busy}
          error={error}
          cancelLabel="Mantener apartado"
          submitLabel="Sí, cancelar"
          submitVariant="danger"
          onCancel={closeDialog}
          onSubmit={props.onCancelLayaway}
        >
          <p>Al cancelar el apartado, la mercancía reservada volverá a estar disponible.</p>
        </FormDialog>
      ) : null}
    </div>
  );
}
