// One customer: contact, purchase figures, the credit block, recent purchases,
// points movements and the printable card.
import { CreditCard, FileText, Pencil, Printer } from "lucide-react";
import type { CustomerDetail } from "../../core/records/customers";
import { Badge, Button, Card, EmptyState } from "../../kit";
import { formatMoneyText } from "../../kit/moneyFormat";
import { CustomerCard } from "./CustomerCard";
import { creditLine, customerDateTime, owesBalance, phoneEmailLine, pointsMovementLine, STATUS_LABELS } from "./customerFormat";
import type { CustomerTexts } from "./customerWords";

const POINTS_SHOWN = 8;

export interface CustomerDetailActions {
  canEdit: boolean;
  canPay: boolean;
  canViewStatement: boolean;
  busy: boolean;
  statementLoading: boolean;
  onEdit: () => void;
  onPay: () => void;
  onStatement: () => void;
  onPrintCard: () => void;
}

export interface CustomerDetailPanelProps extends CustomerDetailActions {
  customer: CustomerDetail;
  currency: string;
  organizationName: string;
  texts: CustomerTexts;
}

export function CustomerDetailPanel({ customer, currency, organizationName, texts, ...actions }: CustomerDetailPanelProps) {
  const money = (amount: string) => formatMoneyText(amount, currency);
  return (
    <div className="vk-customers__detail">
      <Card
        title={customer.name}
        description={`${customer.customerCode} · ${phoneEmailLine(customer)}`}
        actions={
          <>
            <Badge tone={customer.status === "active" ? "success" : "neutral"} dot>
              {STATUS_LABELS[customer.status]}
            </Badge>
            {actions.canEdit ? (
              <Button size="sm" icon={<Pencil />} disabled={actions.busy} onClick={actions.onEdit}>
                Editar
              </Button>
            ) : null}
          </>
        }
      >
        <dl className="vk-customers__figures">
          <div>
            <dt>Total comprado</dt>
            <dd>{money(customer.totalPurchased)}</dd>
          </div>
          <div>
            <dt>Tickets</dt>
            <dd>{customer.ticketCount}</dd>
          </div>
          <div>
            <dt>Última compra</dt>
            <dd>{customerDateTime(customer.lastPurchaseAt)}</dd>
          </div>
          <div>
            <dt>Puntos</dt>
            <dd>{customer.currentPoints}</dd>
          </div>
        </dl>
      </Card>

      <Card
        title="Crédito"
        headingLevel={3}
        description={creditLine(customer, currency)}
        footer={
          (actions.canPay && owesBalance(customer)) || actions.canViewStatement ? (
            <>
              {actions.canPay && owesBalance(customer) ? (
                <Button variant="primary" icon={<CreditCard />} disabled={actions.busy} onClick={actions.onPay}>
                  Registrar abono
                </Button>
              ) : null}
              {actions.canViewStatement ? (
                <Button icon={<FileText />} busy={actions.statementLoading} disabled={actions.busy} onClick={actions.onStatement}>
                  {actions.statementLoading ? "Cargando…" : "Estado de cuenta"}
                </Button>
              ) : null}
            </>
          ) : undefined
        }
      >
        <p className="vk-customers__balance">{`${money(customer.currentBalance)} pendiente`}</p>
      </Card>

      <Card title="Compras recientes" headingLevel={3}>
        {customer.recentSales.length === 0 ? (
          <p className="vk-customers__muted">Sin compras asociadas.</p>
        ) : (
          <ul className="vk-customers__lines">
            {customer.recentSales.map((sale) => (
              <li key={sale.id}>
                <span>
                  <strong>{`Folio ${sale.folio ?? "—"}`}</strong>
                  <small>{`${customerDateTime(sale.completedAt ?? sale.createdAt)} · ${sale.branchName} · ${sale.cashierName}`}</small>
                </span>
                <span className="vk-customers__amount">{money(sale.total)}</span>
              </li>
            ))}
          </ul>
        )}
      </Card>

      <Card title="Movimientos de puntos" headingLevel={3}>
        {customer.pointsMovements.length === 0 ? (
          <p className="vk-customers__muted">Sin movimientos.</p>
        ) : (
          <ul className="vk-customers__lines">
            {customer.pointsMovements.slice(0, POINTS_SHOWN).map((movement) => {
              const line = pointsMovementLine(movement);
              return (
                <li key={movement.id}>
                  <span>
                    <strong>{line.title}</strong>
                    <small>{customerDateTime(movement.createdAt)}</small>
                  </span>
                  <span className="vk-customers__amount">{line.points}</span>
                </li>
              );
            })}
          </ul>
        )}
      </Card>

      <Card
        title="Tarjeta"
        headingLevel={3}
        actions={
          <Button size="sm" icon={<Printer />} disabled={actions.busy} onClick={actions.onPrintCard}>
            Imprimir tarjeta
          </Button>
        }
      >
        <CustomerCard organizationName={organizationName} customer={customer} tagline={texts.cardTagline} />
      </Card>
    </div>
  );
}

export function NoCustomerSelected({ texts }: { texts: CustomerTexts }) {
  return (
    <EmptyState title={texts.noSelectionTitle} headingLevel={3}>
      {texts.noSelectionText}
    </EmptyState>
  );
}
