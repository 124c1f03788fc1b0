// "Pedido {folio}": the customer, delivery, products and total, the step the status offers,
// and "Cobrar pedido" with the lent payment dialog and its register selector.
import { ArrowLeft, MessageCircle } from "lucide-react";
import type { ShopOrder } from "../../core/records/shopOrders";
import { AlertLine, Badge, Button, Card, EmptyState, Money, Select, Spinner, formatMoneyText } from "../../kit";
import type { OrderPaymentDialog } from "./paymentSlot";
import type { OrderCharge } from "./useOrderCharge";
import {
  awaitsCharge,
  FULFILLMENT_LABELS,
  initialMethodFor,
  nextStep,
  statusLabel,
  totalsDiffer,
  WEB_ORDER_TEXT,
  whatsappLink,
} from "./webOrderRules";
import { quantityText } from "./webOrderFormat";

export interface WebOrderDetailProps {
  order: ShopOrder | null;
  failed: boolean;
  businessName: string;
  canCollect: boolean;
  busy: boolean;
  message: string | null;
  error: string | null;
  charge: OrderCharge;
  PaymentDialog: OrderPaymentDialog | null;
  onBack: () => void;
  onRetry: () => void;
  onStep: (status: string, done: string) => void;
  /** "Cobrar pedido": loads the registers and the price, one action at a time with the steps. */
  onCharge: () => void;
}

export function WebOrderDetail(props: WebOrderDetailProps) {
  const { order, charge, PaymentDialog } = props;
  const kept = charge.state.kept !== null;
  const back = (
    <div>
      <Button variant="ghost" icon={<ArrowLeft />} onClick={props.onBack} disabled={kept}>
        Pedidos web
      </Button>
    </div>
  );
  if (order === null) {
    return (
      <div className="vk-screen vk-screen--stack vk-web-orders">
        {back}
        {props.failed ? (
          <EmptyState title={WEB_ORDER_TEXT.openFailed} action={<Button onClick={props.onRetry}>Reintentar</Button>}>
            {WEB_ORDER_TEXT.checkConnection}
          </EmptyState>
        ) : (
          <p role="status">
            <Spinner size="sm" /> Cargando pedido…
          </p>
        )}
      </div>
    );
  }

  const step = nextStep(order);
  const chat = whatsappLink(order, props.businessName);
  const quote = charge.state.quote;
  return (
    <div className="vk-screen vk-screen--stack vk-web-orders">
      {back}
      <header className="vk-heading-block vk-heading-block--bar">
        <div>
          <p className="vk-heading-block__eyebrow">Tienda en línea</p>
          <h1 className="vk-heading-block__title">Pedido {order.folio}</h1>
        </div>
        <Badge tone="accent">{statusLabel(order.status)}</Badge>
      </header>

      {props.message ? <AlertLine tone="success">{props.message}</AlertLine> : null}
      {props.error ? <AlertLine tone="warning">{props.error}</AlertLine> : null}

      <div className="vk-web-orders__detail">
        <Card title="Cliente" headingLevel={2}>
          <p>{order.customerName}</p>
          <p>{order.customerPhone ?? "Sin teléfono"}</p>
          {chat ? (
            <a className="vk-web-orders__chat" href={chat} target="_blank" rel="noopener noreferrer">
              <MessageCircle aria-hidden="true" /> Contactar por WhatsApp
            </a>
          ) : null}
        </Card>
        <Card title="Entrega" headingLevel={2}>
          <p>{FULFILLMENT_LABELS[order.fulfillmentMethod]}</p>
          {order.deliveryAddress ? <p>{order.deliveryAddress}</p> : null}
        </Card>
      </div>

      <Card title="Productos" headingLevel={2}>
        <ul className="vk-web-orders__lines">
          {order.lines.map((line, index) => (
            <li key={`${line.variantId}:${index}`} className="vk-web-orders__line">
              <span>
                {line.productName}
                {line.variantName !== "Default" ? <span className="vk-web-orders__variant"> · {line.variantName}</span> : null}
              </span>
              <span className="vk-web-orders__qty">
                {quantityText(line.quantity)} × {formatMoneyText(line.unitPrice, order.currency)}
              </span>
              <Money amount={line.total} currency={order.currency} />
            </li>
          ))}
        </ul>
        <p className="vk-web-orders__total">
          <span>Total estimado</span> <Money amount={order.total} currency={order.currency} />
        </p>
      </Card>

      {order.notes ? (
        <Card title="Notas" headingLevel={2}>
          <p>{order.notes}</p>
        </Card>
      ) : null}
      <p className="vk-web-orders__note">{WEB_ORDER_TEXT.stockNote}</p>

      <div className="vk-web-orders__actions">
        {step ? (
          <Button variant="primary" busy={props.busy} disabled={props.busy} onClick={() => props.onStep(step.status, step.done)}>
            {step.label}
          </Button>
        ) : null}
        {awaitsCharge(order) ? (
          props.canCollect ? (
            <Button variant="primary" busy={props.busy} disabled={props.busy || PaymentDialog === null} onClick={props.onCharge}>
              Cobrar pedido
            </Button>
          ) : (
            <p>{WEB_ORDER_TEXT.noSellPermission}</p>
          )
        ) : null}
      </div>

      {PaymentDialog ? (
        <PaymentDialog
          open={charge.state.open}
          total={quote?.total ?? null}
          currency={order.currency}
          initialMethod={initialMethodFor(order)}
          pricingError={charge.state.pricingError}
          onRetryPricing={() => void charge.retryPricing()}
          working={charge.state.working}
          unconfirmed={kept}
          error={charge.state.error}
          onConfirm={(payments) => void charge.confirm(payments)}
          onCancel={charge.cancel}
          extra={
            <div className="vk-web-orders__register">
              <Select
                label="Caja para cobrar"
                value={charge.state.registerId}
                disabled={kept || charge.state.working}
                onChange={(event) => charge.chooseRegister(event.target.value)}
                options={charge.state.registers.map((register) => ({ value: register.id, label: register.name }))}
                hint={WEB_ORDER_TEXT.registerNote}
              />
              {quote && totalsDiffer(order.total, quote.total) ? <AlertLine tone="warning">{WEB_ORDER_TEXT.priceChanged}</AlertLine> : null}
              {order.status === "paid" ? <AlertLine tone="info">{WEB_ORDER_TEXT.paidNote}</AlertLine> : null}
            </div>
          }
        />
      ) : null}
    </div>
  );
}
