// The suppliers tab: search, the rows, and the chosen supplier with its statement.
import { formatRecordDateTime } from "../../core/format/reportValues";
import type { SupplierDetail, SupplierSummary } from "../../core/records/purchases";
import { Button, EmptyState, Field, Money } from "../../kit";
import { reachOf, SUPPLIER_STATUS_LABELS } from "./purchaseRules";

export interface SuppliersPanelProps {
  rows: readonly SupplierSummary[];
  search: string;
  onSearch: (text: string) => void;
  selected: SupplierDetail | null;
  currency: string;
  mayManage: boolean;
  busy: boolean;
  onSelect: (id: string) => void;
  onCreate: () => void;
  onEdit: (s: SupplierDetail) => void;
  onPrintStatement: () => void;
}

export function SuppliersPanel(props: SuppliersPanelProps) {
  const { rows, search, selected: s, currency } = props;
  const money = (amount: string) => <Money amount={amount} currency={currency} />;
  return (
    <div className="vk-purchases__split">
      <div className="vk-purchases__pane">
        <div className="vk-purchases__toolbar">
          <Field
            label="Buscar proveedor"
            placeholder="Nombre, código, teléfono, email o RFC…"
            value={search}
            onChange={(e) => props.onSearch(e.target.value)}
          />
          {props.mayManage ? <Button onClick={props.onCreate}>Nuevo proveedor</Button> : null}
        </div>
        {rows.length === 0 ? (
          search.trim() !== "" ? (
            <EmptyState title="No encontramos proveedores">Prueba otro nombre o código.</EmptyState>
          ) : (
            <EmptyState
              title="Aún no tienes proveedores"
              action={props.mayManage ? <Button onClick={props.onCreate}>Agregar proveedor</Button> : undefined}
            >
              Agrega un proveedor para crear y recibir compras.
            </EmptyState>
          )
        ) : (
          <ul className="vk-purchases__list" aria-label="Proveedores">
            {rows.map((row) => (
              <li key={row.id}>
                <button
                  type="button"
                  className="vk-purchases__row"
                  aria-current={row.id === s?.id ? "true" : undefined}
                  onClick={() => props.onSelect(row.id)}
                >
                  <span className="vk-purchases__row-title">{row.name}</span>
                  <span className="vk-purchases__muted">{`${row.supplierCode} · ${reachOf(row)}`}</span>
                  <span className="vk-purchases__row-facts">
                    <span>{SUPPLIER_STATUS_LABELS[row.status]}</span>
                    <span>{money(row.currentBalance)} pendiente</span>
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      <div className="vk-purchases__pane">
        {!s ? (
          <EmptyState title="Detalle del proveedor">Selecciona un proveedor para consultar compras, referencias y saldo.</EmptyState>
        ) : (
          <article className="vk-purchases__supplier" aria-label={`Proveedor ${s.name}`}>
            <header className="vk-purchases__order-head">
              <p className="vk-purchases__eyebrow">{s.supplierCode}</p>
              <h2>{s.businessName ?? s.name}</h2>
              <p>{`${s.contactName ?? "Sin contacto"} · ${s.phone ?? s.email ?? "—"}`}</p>
              {props.mayManage ? (
                <Button variant="secondary" size="sm" disabled={props.busy} onClick={() => props.onEdit(s)}>
                  Editar
                </Button>
              ) : null}
            </header>
            <dl className="vk-purchases__facts">
              <dt>Saldo</dt>
              <dd>{money(s.currentBalance)}</dd>
              <dt>Crédito disponible</dt>
              <dd>{money(s.availableCredit)}</dd>
              <dt>Compras</dt>
              <dd>{s.purchases.length}</dd>
            </dl>
            <h3>Referencias de producto</h3>
            {s.variants.length === 0 ? (
              <p className="vk-purchases__muted">Se crearán al asociar códigos del proveedor.</p>
            ) : (
              <ul>
                {s.variants.map((v) => (
                  <li key={v.variantId}>{`${v.productName} · ${v.variantName} · ${v.supplierSku ?? "Sin clave del proveedor"}`}</li>
                ))}
              </ul>
            )}
            <section id="supplier-statement" aria-label="Estado de cuenta">
              <h3>Estado de cuenta</h3>
              <p className="vk-purchases__print-only">{`${s.name} · ${s.supplierCode}`}</p>
              {s.movements.length === 0 ? <p className="vk-purchases__muted">Sin movimientos.</p> : null}
              <ul>
                {s.movements.map((m) => (
                  <li key={m.id}>
                    {`${formatRecordDateTime(m.createdAt)} · OC-${m.purchaseFolio} · ${m.type === "charge" ? "Cargo" : "Pago"}`}
                    <div className="vk-purchases__muted">
                      {m.type === "charge" ? "+" : "−"}
                      {money(m.amount)}
                      {" · saldo "}
                      {money(m.resultingBalance)}
                    </div>
                  </li>
                ))}
              </ul>
            </section>
            <Button variant="secondary" className="vk-purchases__no-print" disabled={props.busy} onClick={props.onPrintStatement}>
              Imprimir estado de cuenta
            </Button>
          </article>
        )}
      </div>
    </div>
  );
}
