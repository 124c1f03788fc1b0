// "Precio mayoreo de productos": a page of products with their normal and
// wholesale prices, searched 250 ms after typing, paged by a stack of
// cursors, each wholesale price edited in place.
import { useEffect, useReducer, useState } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import type { ProductSummary } from "../../core/records/products";
import type { ProductWholesale } from "../../core/records/promotions";
import {
  canGoBack,
  canGoForward,
  currentCursor,
  cursorPagesReducer,
  initialCursorPages,
  pageNumber,
} from "../../core/requests/cursorPaging";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { AlertLine, Button, Field, Pager, Select } from "../../kit";
import { amountInputDisplay as moneyForm } from "../../core/decimal";
import { wholesaleFromPrice, wholesalePriceOf, wholesaleProblem } from "./wholesalePrice";

export type WholesaleApi = Pick<ShellApiClient, "listProducts" | "getProductWholesale" | "saveProductWholesale">;

type Filter = "" | "with" | "without";
type Row = { product: ProductSummary; wholesale: ProductWholesale };

/** The rows of a page the filter keeps, judged by the wholesale price each product really has. */
export function filterRows(rows: Row[], filter: Filter): Row[] {
  if (filter === "") return rows;
  return rows.filter((row) => (wholesalePriceOf(row.wholesale) !== null) === (filter === "with"));
}

export function WholesaleTable({ api, organizationId, canManage }: { api: WholesaleApi; organizationId: string; canManage: boolean }) {
  const [typed, setTyped] = useState("");
  const [filter, setFilter] = useState<Filter>("");
  const query = useDebouncedValue(`${filter}\u001f${typed.trim()}`, 250);
  const [pages, page] = useReducer(cursorPagesReducer, query, initialCursorPages);
  const [rows, setRows] = useState<Row[] | null>(null);
  const [state, setState] = useState<"loading" | "idle" | "failed">("loading");
  const [retry, setRetry] = useState(0);
  const [editing, setEditing] = useState<{ id: string; price: string } | null>(null);
  const [notice, setNotice] = useState<{ tone: "success" | "danger"; text: string } | null>(null);
  const latest = useLatestRequest<{ rows: Row[]; next: string | null }>();
  const guard = useActionGuard();
  const cursor = currentCursor(pages);

  useEffect(() => {
    if (query !== pages.query) page({ type: "reset", query });
  }, [query, pages.query]);

  useEffect(() => {
    if (query !== pages.query) return;
    const [wanted = "", search = ""] = query.split("\u001f");
    setState("loading");
    void latest(
      async () => {
        const reply = await api.listProducts(organizationId, {
          limit: 24,
          search: search || undefined,
          wholesalePrice: wanted || undefined,
          cursor: cursor ?? undefined,
        });
        const found = await Promise.all(
          reply.data.map(async (product) => ({ product, wholesale: await api.getProductWholesale(organizationId, product.id) })),
        );
        return { rows: filterRows(found, wanted as Filter), next: reply.nextCursor ?? null };
      },
      (found) => {
        setRows(found.rows);
        setState("idle");
        page({ type: "loaded", query, nextCursor: found.next });
      },
      () => setState("failed"),
    );
  }, [api, organizationId, query, pages.query, cursor, retry, latest]);

  const save = (row: Row, price: string) =>
    void guard.run(async () => {
      const draft = wholesaleFromPrice(price, row.wholesale.tiers);
      const problem = wholesaleProblem(draft);
      if (problem) {
        setNotice({ tone: "danger", text: problem });
        return;
      }
      try {
        const stored = await api.saveProductWholesale(organizationId, row.product.id, draft);
        setRows((current) => current?.map((r) => (r.product.id === row.product.id ? { ...r, wholesale: stored } : r)) ?? null);
        setEditing(null);
        setNotice({ tone: "success", text: `Precio mayoreo de ${row.product.name} guardado.` });
      } catch {
        setNotice({ tone: "danger", text: "No se guardó el precio mayoreo. Intenta nuevamente." });
      }
    });

  return (
    <section className="vk-promos__wholesale" aria-labelledby="wholesale-title">
      <h2 id="wholesale-title">Precio mayoreo de productos</h2>
      <p className="vk-promo-muted">
        Precio alternativo elegido manualmente en Venta. Los precios normales por variante y las condiciones avanzadas se conservan.
      </p>
      <div className="vk-promos__filters">
        <Field label="Buscar producto" labelHidden placeholder="Buscar producto" value={typed} onChange={(e) => setTyped(e.target.value)} />
        <Select
          label="Mayoreo"
          labelHidden
          value={filter}
          onChange={(e) => setFilter(e.target.value as Filter)}
          options={[
            { value: "", label: "Todos" },
            { value: "with", label: "Con precio mayoreo" },
            { value: "without", label: "Sin precio mayoreo" },
          ]}
        />
      </div>
      {notice ? (
        <AlertLine tone={notice.tone} onDismiss={() => setNotice(null)}>
          {notice.text}
        </AlertLine>
      ) : null}
      {state === "failed" ? (
        <AlertLine
          tone="danger"
          action={
            <Button size="sm" variant="secondary" onClick={() => setRetry((n) => n + 1)}>
              Reintentar
            </Button>
          }
        >
          No se pudieron consultar los precios. Reintenta.
        </AlertLine>
      ) : state === "loading" && rows === null ? (
        <p className="vk-promo-muted" role="status">
          Consultando precios…
        </p>
      ) : rows && rows.length === 0 ? (
        <p className="vk-promo-muted">No hay productos que coincidan en esta página.</p>
      ) : (
        <table className="vk-table vk-promos__table">
          <thead>
            <tr>
              <th scope="col">Producto</th>
              <th scope="col">Normal</th>
              <th scope="col">Mayoreo</th>
              <th scope="col">Acción</th>
            </tr>
          </thead>
          <tbody>
            {(rows ?? []).map((row) => {
              const price = wholesalePriceOf(row.wholesale);
              const name = row.product.name;
              return (
                <tr key={row.product.id}>
                  <td>
                    {name}
                    {row.wholesale.tiers.length > 1 ? (
                      <small className="vk-promo-muted">
                        {" Niveles anteriores conservados: "}
                        {row.wholesale.tiers.map((t) => `Desde ${t.fromQuantity}: $${moneyForm(t.unitPrice)}`).join(", ")}
                      </small>
                    ) : null}
                  </td>
                  <td>{row.product.defaultPrice ? `$${moneyForm(row.product.defaultPrice)}` : "—"}</td>
                  <td>{price ? `$${moneyForm(price)}` : "—"}</td>
                  <td>
                    {editing?.id === row.product.id ? (
                      <div className="vk-promos__inline">
                        <Field
                          label={`Precio mayoreo de ${name}`}
                          hint="Opcional"
                          inputMode="decimal"
                          value={editing.price}
                          onChange={(e) => setEditing({ id: row.product.id, price: e.target.value })}
                        />
                        <Button size="sm" busy={guard.busy} onClick={() => save(row, editing.price)}>
                          Guardar precio
                        </Button>
                        <Button size="sm" variant="ghost" onClick={() => setEditing(null)}>
                          Cancelar
                        </Button>
                      </div>
                    ) : canManage ? (
                      <Button
                        size="sm"
                        variant="secondary"
                        aria-label={`Editar ${name}`}
                        onClick={() => setEditing({ id: row.product.id, price: price ? moneyForm(price) : "" })}
                      >
                        Editar
                      </Button>
                    ) : null}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      <Pager
        page={pageNumber(pages)}
        canGoBack={canGoBack(pages)}
        canGoForward={canGoForward(pages)}
        busy={state === "loading"}
        onPrevious={() => page({ type: "previous" })}
        onNext={() => page({ type: "next" })}
      />
    </section>
  );
}
