// "Nuevo Apartado": customer, products, conditions and the estimates.
import { Search, Trash2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { parseTenThousandths } from "../../core/decimal";
import type { PosLookupItem } from "../../core/records/counter";
import type { CustomerSummary } from "../../core/records/customers";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { AlertLine, Button, Card, Field, IconButton, Select, Table, type TableColumn } from "../../kit";
import type { LayawaysApi } from "./layawaysLoad";
import {
  addLookupItem,
  estimates,
  LOOKUP_DEBOUNCE_MS,
  LOOKUP_LIMIT,
  lineSubtotal,
  PAYMENT_METHODS,
  setLineQuantity,
  twoDecimals,
  unitPriceText,
  type LayawayPaymentMethod,
  type NewLayawayForm,
  type NewLine,
  type Preselection,
} from "./layawayRules";

export interface NewLayawayProps {
  api: Pick<LayawaysApi, "lookupCustomers" | "lookupPos">;
  organizationId: string;
  where: Preselection;
  form: NewLayawayForm;
  onChange: (form: NewLayawayForm) => void;
  busy: boolean;
  error: string | null;
  onCreate: () => void;
  onCancel: () => void;
}

/** Rows for a debounced, non-blank search; a failure or a blank text shows none. */
function useLookup<T>(text: string, read: (query: string) => Promise<T[]>): T[] {
  const settled = useDebouncedValue(text.trim(), LOOKUP_DEBOUNCE_MS);
  const latest = useLatestRequest<T[]>();
  const [rows, setRows] = useState<T[]>([]);
  // The reader is rebuilt on every render; only a new query asks again.
  const readRef = useRef(read);
  readRef.current = read;
  useEffect(() => {
    if (settled === "") {
      void latest(
        async () => [],
        (none) => setRows(none),
      );
      return;
    }
    void latest(
      () => readRef.current(settled),
      (found) => setRows(found),
      () => setRows([]),
    );
  }, [settled, latest]);
  return text.trim() === "" ? [] : rows;
}

/** The quantity is applied when the field is left, so clearing it to type another does not drop the line. */
function QuantityCell({ line, onCommit }: { line: NewLine; onCommit: (text: string) => void }) {
  const [draft, setDraft] = useState(line.quantity);
  useEffect(() => setDraft(line.quantity), [line.quantity]);
  return (
    <Field
      variant="number"
      label={`Cantidad de ${line.productName}`}
      labelHidden
      value={draft}
      onChange={(event) => setDraft(event.target.value)}
      onBlur={() => onCommit(draft)}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          onCommit(draft);
        }
      }}
    />
  );
}

export function NewLayaway({ api, organizationId, where, form, onChange, busy, error, onCreate, onCancel }: NewLayawayProps) {
  const [customerQuery, setCustomerQuery] = useState("");
  const [productQuery, setProductQuery] = useState("");
  const customers = useLookup<CustomerSummary>(customerQuery, (query) => api.lookupCustomers(organizationId, query, LOOKUP_LIMIT));
  const products = useLookup<PosLookupItem>(productQuery, async (query) => {
    const reply = await api.lookupPos(organizationId, {
      branchId: where.branchId,
      query,
      ...(where.priceListId ? { priceListId: where.priceListId } : {}),
      ...(where.warehouseId ? { warehouseId: where.warehouseId } : {}),
      limit: LOOKUP_LIMIT,
    });
    return reply.data;
  });
  const set = <K extends keyof NewLayawayForm>(key: K, value: NewLayawayForm[K]) => onChange({ ...form, [key]: value });
  const shown = estimates(form.lines, form.initialAmount);
  const withDeposit = shown.deposit !== "0.00";

  const columns: TableColumn<NewLine>[] = [
    {
      key: "product",
      header: "Producto",
      cell: (line) => (
        <span className="vk-layaways__product">
          <strong>{line.productName}</strong>
          <small>{`${line.variantName} · Disponible: ${line.availableQuantity ?? "N/A"}`}</small>
        </span>
      ),
    },
    {
      key: "quantity",
      header: "Cant.",
      width: "7rem",
      cell: (line) => <QuantityCell line={line} onCommit={(text) => set("lines", setLineQuantity(form.lines, line.variantId, text))} />,
    },
    { key: "price", header: "Precio", numeric: true, cell: (line) => `$${twoDecimals(parseTenThousandths(line.unitPrice))}` },
    { key: "subtotal", header: "Subtotal", numeric: true, cell: (line) => `$${twoDecimals(lineSubtotal(line))}` },
    {
      key: "remove",
      header: "Eliminar",
      headerHidden: true,
      cell: (line) => (
        <IconButton
          label={`Eliminar ${line.productName}`}
          icon={<Trash2 />}
          onClick={() =>
            set(
              "lines",
              form.lines.filter((other) => other.variantId !== line.variantId),
            )
          }
        />
      ),
    },
  ];

  return (
    <div className="vk-screen vk-screen--stack vk-layaways">
      <header className="vk-heading-block vk-heading-block--bar vk-layaways__heading">
        <div>
          <h1 className="vk-heading-block__title">Nuevo Apartado</h1>
        </div>
      </header>

      <div className="vk-layaways__new">
        <div className="vk-layaways__column">
          <Card title="Cliente" headingLevel={2}>
            {form.customer ? (
              <div className="vk-layaways__chosen">
                <span>
                  <strong>{form.customer.name}</strong>
                  <small>{form.customer.customerCode}</small>
                </span>
                <Button size="sm" onClick={() => set("customer", null)}>
                  Cambiar
                </Button>
              </div>
            ) : (
              <>
                <Field
                  label="Buscar cliente"
                  labelHidden
                  placeholder="Buscar cliente (nombre, teléfono o código)"
                  prefix={<Search />}
                  value={customerQuery}
                  onChange={(event) => setCustomerQuery(event.target.value)}
                />
                <ul className="vk-layaways__results">
                  {customers.map((customer) => (
                    <li key={customer.id}>
                      <button
                        type="button"
                        className="vk-layaways__result"
                        onClick={() => {
                          set("customer", customer);
                          setCustomerQuery("");
                        }}
                      >
                        <strong>{customer.name}</strong>
                        <small>{customer.customerCode}</small>
                      </button>
                    </li>
                  ))}
                </ul>
              </>
            )}
          </Card>

          <Card title="Productos" headingLevel={2}>
            <Field
              label="Buscar producto"
              labelHidden
              placeholder="Buscar producto"
              prefix={<Search />}
              value={productQuery}
              onChange={(event) => setProductQuery(event.target.value)}
            />
            <ul className="vk-layaways__results">
              {products.map((item) => (
                <li key={item.variantId}>
                  <button
                    type="button"
                    className="vk-layaways__result"
                    onClick={() => {
                      set("lines", addLookupItem(form.lines, item));
                      setProductQuery("");
                    }}
                  >
                    <strong>{`${item.productName} · ${item.variantName}`}</strong>
                    <small>{`${unitPriceText(item.price)} · Disponible: ${item.availableQuantity ?? "N/A"}`}</small>
                  </button>
                </li>
              ))}
            </ul>
            <Table
              columns={columns}
              rows={form.lines}
              rowKey={(line) => line.variantId}
              caption="Productos del apartado"
              captionHidden
              empty="Sin productos."
            />
          </Card>
        </div>

        <Card title="Condiciones" headingLevel={2} className="vk-layaways__conditions">
          <Field label="Fecha límite" type="date" required value={form.dueDay} onChange={(event) => set("dueDay", event.target.value)} />
          <Field
            variant="textarea"
            label="Notas (opcional)"
            maxLength={1000}
            value={form.note}
            onChange={(event) => set("note", event.target.value)}
          />
          <h3 className="vk-layaways__subtitle">Anticipo inicial</h3>
          <Field
            variant="number"
            label="Monto"
            prefix="$"
            value={form.initialAmount}
            onChange={(event) => set("initialAmount", event.target.value)}
          />
          {withDeposit ? (
            <>
              <Select
                label="Método de pago"
                value={form.initialMethod}
                options={PAYMENT_METHODS}
                onChange={(event) => set("initialMethod", event.target.value as LayawayPaymentMethod)}
              />
              <Field
                label="Referencia (opcional)"
                maxLength={200}
                value={form.initialReference}
                onChange={(event) => set("initialReference", event.target.value)}
              />
            </>
          ) : null}
          <dl className="vk-layaways__estimates">
            <div>
              <dt>Total Estimado:</dt>
              <dd>{`$${shown.total}`}</dd>
            </div>
            <div>
              <dt>Anticipo:</dt>
              <dd>{`$${shown.deposit}`}</dd>
            </div>
            <div>
              <dt>Saldo Pendiente:</dt>
              <dd>{`$${shown.pending}`}</dd>
            </div>
          </dl>
          <p className="vk-layaways__muted">Revisaremos el precio final y los descuentos al guardar el apartado.</p>
          {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
          <div className="vk-layaways__actions">
            <Button variant="ghost" disabled={busy} onClick={onCancel}>
              Cancelar
            </Button>
            <Button variant="primary" busy={busy} disabled={!form.customer || form.lines.length === 0} onClick={onCreate}>
              Crear apartado
            </Button>
          </div>
        </Card>
      </div>
    </div>
  );
}
