// "Pedidos web": the branch's orders as cards, a status filter and the list's states.
import { RefreshCw } from "lucide-react";
import type { ShopOrder } from "../../core/records/shopOrders";
import { AlertLine, Badge, Button, EmptyState, Money, Select, Spinner } from "../../kit";
import { FULFILLMENT_LABELS, STATUS_FILTERS, statusLabel, WEB_ORDER_TEXT } from "./webOrderRules";
import { orderDateTime } from "./webOrderFormat";

export interface WebOrderListProps {
  orders: readonly ShopOrder[] | null;
  fresh: number;
  failed: boolean;
  filter: string;
  onFilter: (status: string) => void;
  onRefresh: () => void;
  onOpen: (order: ShopOrder) => void;
}

export function WebOrderList({ orders, fresh, failed, filter, onFilter, onRefresh, onOpen }: WebOrderListProps) {
  const shown = orders?.filter((order) => filter === "" || order.status === filter) ?? [];
  return (
    <div className="vk-screen vk-screen--stack vk-web-orders">
      <header className="vk-heading-block vk-heading-block--bar">
        <div>
          <p className="vk-heading-block__eyebrow">Tienda en línea</p>
          <h1 className="vk-heading-block__title">Pedidos web {fresh > 0 ? <Badge tone="accent">{`${fresh} nuevos`}</Badge> : null}</h1>
          <p className="vk-heading-block__text">
            Consulta los pedidos recibidos en esta sucursal. Se actualizan cada 30 segundos mientras esta pantalla está abierta.
          </p>
        </div>
        <Button icon={<RefreshCw />} onClick={onRefresh}>
          Actualizar
        </Button>
      </header>

      <div className="vk-web-orders__filter">
        <Select
          label="Mostrar pedidos"
          value={filter}
          onChange={(event) => onFilter(event.target.value)}
          options={[{ value: "", label: "Todos" }, ...STATUS_FILTERS.map((status) => ({ value: status, label: statusLabel(status) }))]}
        />
      </div>

      {failed && orders !== null ? (
        <AlertLine
          tone="warning"
          action={
            <Button size="sm" onClick={onRefresh}>
              Reintentar
            </Button>
          }
        >
          {WEB_ORDER_TEXT.refreshFailed}. {WEB_ORDER_TEXT.checkConnection}
        </AlertLine>
      ) : null}

      {orders === null ? (
        failed ? (
          <EmptyState title={WEB_ORDER_TEXT.refreshFailed} action={<Button onClick={onRefresh}>Reintentar</Button>}>
            {WEB_ORDER_TEXT.checkConnection}
          </EmptyState>
        ) : (
          <p className="vk-web-orders__loading" role="status">
            <Spinner size="sm" /> Cargando pedidos web…
          </p>
        )
      ) : shown.length === 0 ? (
        filter === "" ? (
          <EmptyState title="Aún no hay pedidos web">Los pedidos confirmados en tu tienda en línea aparecerán aquí.</EmptyState>
        ) : (
          <EmptyState title="Sin pedidos con este estado">Elige Todos para ver los demás pedidos.</EmptyState>
        )
      ) : (
        <ul className="vk-web-orders__cards" aria-label="Pedidos">
          {shown.map((order) => (
            <li key={order.id} className="vk-web-orders__card">
              <div className="vk-web-orders__card-head">
                <Badge tone={order.status === "pending_payment" ? "accent" : "neutral"}>{statusLabel(order.status)}</Badge>
                <span className="vk-web-orders__folio">{order.folio}</span>
              </div>
              <p className="vk-web-orders__customer">{order.customerName}</p>
              <p className="vk-web-orders__meta">
                {orderDateTime(order.createdAt)} · {FULFILLMENT_LABELS[order.fulfillmentMethod]}
              </p>
              <div className="vk-web-orders__card-foot">
                <Money amount={order.total} currency={order.currency} />
                <Button size="sm" onClick={() => onOpen(order)} aria-label={`Ver pedido ${order.folio}`}>
                  Ver pedido
                </Button>
              </div>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
