// "Compras", "Proveedores" and "Cuentas por pagar": one screen with three tabs,
// the printable order, and the receive, pay and supplier dialogs. Each
// confirmation keeps its operation id while its outcome is unknown, so
// retrying after a lost reply receives or pays once.
import { useCallback, useEffect, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { writeOnce } from "../../core/actions/operationIds";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import { printPage } from "../../core/printing/pagePrint";
import type { PurchaseDetail, SupplierDetail, VariantCost } from "../../core/records/purchases";
import type { Organization } from "../../core/records/session";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { AlertLine, Button, Tabs } from "../../kit";
import type { purchaseCapabilities } from "./capabilities";
import { NewPurchaseDialog } from "./NewPurchaseDialog";
import { PaymentDialog } from "./PaymentDialog";
import { PurchaseList } from "./PurchaseList";
import { PurchaseOrder } from "./PurchaseOrder";
import {
  EMPTY_SUPPLIER,
  isPayable,
  paymentBody,
  purchaseBody,
  receiptBody,
  receiptDraft,
  supplierBody,
  supplierForm,
  type PaymentForm,
  type PurchaseForm,
  type ReceiptDraftLine,
  type SupplierForm,
} from "./purchaseRules";
import {
  loadCosts,
  loadPurchasable,
  loadPurchase,
  loadPurchasesData,
  type PurchasableOption,
  type PurchasesApi,
  type PurchasesData,
} from "./purchasesLoad";
import { ReceiveDialog } from "./ReceiveDialog";
import { SupplierDialog } from "./SupplierDialog";
import { SuppliersPanel } from "./SuppliersPanel";
import "./purchases.css";

export type PurchaseCapabilities = ReturnType<typeof purchaseCapabilities>;

export interface PurchasesScreenProps {
  api: PurchasesApi;
  organization: Organization;
  branchId: string;
  can: PurchaseCapabilities;
  /** The clock payable ages are measured by. */
  now?: () => Date;
}

type Tab = "purchases" | "suppliers" | "payables";
type OpenDialog =
  | { kind: "new" }
  | { kind: "receive"; draft: ReceiptDraftLine[] }
  | { kind: "pay" }
  | { kind: "supplier"; editing: SupplierDetail | null }
  | null;

const TITLES: Record<Tab, string> = { purchases: "Compras", suppliers: "Proveedores", payables: "Cuentas por pagar" };
const SEARCH_DELAY_MS = 200;

export function PurchasesScreen({ api, organization, branchId, can, now = () => new Date() }: PurchasesScreenProps) {
  const orgId = organization.id;
  const currency = organization.currency;
  const [tab, setTab] = useState<Tab>(can.openOnSuppliers ? "suppliers" : "purchases");
  const [data, setData] = useState<PurchasesData | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [dialogError, setDialogError] = useState<string | null>(null);
  const [tick, setTick] = useState(0);
  const [refreshTick, setRefreshTick] = useState(0);
  const [options, setOptions] = useState<PurchasableOption[]>([]);
  const [search, setSearch] = useState("");
  const settledSearch = useDebouncedValue(search, SEARCH_DELAY_MS);
  const [shown, setShown] = useState<{ purchase: PurchaseDetail; costs: Record<string, VariantCost> } | null>(null);
  const [supplier, setSupplier] = useState<SupplierDetail | null>(null);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const [defaults, setDefaults] = useState({ warehouseId: "", registerId: "", supplierId: "" });
  const [payForm, setPayForm] = useState<PaymentForm>({ amount: "", method: "cash", registerId: "", reference: "" });
  const guard = useActionGuard();
  const latest = useLatestRequest<PurchasesData>();
  const createKeeper = useOperationIdKeeper();
  const receiveKeeper = useOperationIdKeeper();
  const payKeeper = useOperationIdKeeper();
  const supplierSearch = tab === "suppliers" ? settledSearch : null;

  useEffect(() => {
    void latest(
      () => loadPurchasesData(api, orgId, branchId, supplierSearch),
      (value) => {
        setData(value);
        // Chosen once; a later load keeps what the user picked.
        setDefaults((d) => ({
          warehouseId: d.warehouseId || (value.warehouses[0]?.id ?? ""),
          registerId: d.registerId || (value.registers[0]?.id ?? ""),
          supplierId: d.supplierId || (value.suppliers.find((s) => s.status === "active")?.id ?? ""),
        }));
      },
      (reason) => setError(serviceErrorText(reason, "No fue posible cargar compras.")),
    );
  }, [api, orgId, branchId, supplierSearch, tick, latest]);

  useEffect(() => {
    let live = true;
    loadPurchasable(api, orgId).then(
      (value) => live && setOptions(value),
      (reason: unknown) => live && setError(serviceErrorText(reason, "No fue posible cargar compras.")),
    );
    return () => {
      live = false;
    };
  }, [api, orgId, refreshTick]);

  const reload = useCallback(() => setTick((t) => t + 1), []);
  const refresh = () => {
    reload();
    setRefreshTick((t) => t + 1);
  };

  const starting = () => {
    setError(null);
    setDialogError(null);
  };

  const fail = (reason: unknown, fallback: string) => {
    const message = serviceErrorText(reason, fallback);
    setDialogError(message);
    setError(message);
  };

  const openPurchase = (id: string) =>
    void guard.run(async () => {
      try {
        setShown(await loadPurchase(api, orgId, id, can.viewCosts));
      } catch (reason) {
        setError(serviceErrorText(reason, "No fue posible abrir la compra."));
      }
    });

  const openSupplier = (id: string) =>
    void guard.run(async () => {
      try {
        setSupplier(await api.getSupplier(orgId, id));
      } catch (reason) {
        setError(serviceErrorText(reason, "No fue posible abrir el proveedor."));
      }
    });

  const showResult = async (purchase: PurchaseDetail) => {
    setShown({ purchase, costs: can.viewCosts ? await loadCosts(api, orgId, purchase) : {} });
  };

  const createPurchase = (form: PurchaseForm) =>
    void guard.run(async () => {
      starting();
      try {
        const body = purchaseBody(form, branchId, currency);
        const purchase = await writeOnce(createKeeper, body, (operationId) => api.createPurchase(orgId, { ...body, operationId }));
        setDialog(null);
        await showResult(purchase);
        reload();
      } catch (reason) {
        fail(reason, "No fue posible crear la compra.");
      }
    });

  const confirmReceipt = (draft: ReceiptDraftLine[]) =>
    void guard.run(async () => {
      if (!shown) return;
      starting();
      const read = receiptBody(draft);
      if (!read.ok) {
        setDialogError(read.errors.join(" "));
        return;
      }
      const purchaseId = shown.purchase.id;
      try {
        const purchase = await writeOnce(receiveKeeper, { purchaseId, ...read.body }, (operationId) =>
          api.receivePurchase(orgId, purchaseId, { operationId, ...read.body }),
        );
        setDialog(null);
        await showResult(purchase);
        reload();
      } catch (reason) {
        fail(reason, "No fue posible recibir la mercancía.");
      }
    });

  const confirmPayment = () =>
    void guard.run(async () => {
      if (!shown) return;
      starting();
      const purchaseId = shown.purchase.id;
      const body = paymentBody(payForm, branchId);
      try {
        const purchase = await writeOnce(payKeeper, { purchaseId, ...body }, (operationId) =>
          api.payPurchase(orgId, purchaseId, { operationId, ...body }),
        );
        setDialog(null);
        setPayForm((f) => ({ ...f, amount: "", reference: "" }));
        await showResult(purchase);
        reload();
      } catch (reason) {
        fail(reason, "No fue posible registrar el pago.");
      }
    });

  const saveSupplier = (form: SupplierForm, editing: SupplierDetail | null) =>
    void guard.run(async () => {
      starting();
      try {
        const body = supplierBody(form, editing?.status ?? "active");
        const saved = editing ? await api.updateSupplier(orgId, editing.id, body) : await api.createSupplier(orgId, body);
        setSupplier(saved);
        setDialog(null);
        reload();
      } catch (reason) {
        fail(reason, "No fue posible guardar el proveedor.");
      }
    });

  const print = (target: "purchase-order" | "supplier-statement") =>
    void guard.run(async () => {
      try {
        await printPage(target);
      } catch (reason) {
        setError(serviceErrorText(reason, "No fue posible imprimir."));
      }
    });

  const open = (next: OpenDialog) => {
    setDialogError(null);
    setDialog(next);
  };

  const lotTracked = new Set(options.filter((o) => o.tracksLots).map((o) => o.variantId));
  const rows = (data?.purchases ?? []).filter((p) => tab !== "payables" || isPayable(p));
  const order = (
    <PurchaseOrder
      purchase={shown?.purchase ?? null}
      costs={shown?.costs ?? {}}
      organizationName={organization.displayName}
      currency={currency}
      viewCosts={can.viewCosts}
      mayReceive={can.receive}
      mayPay={can.pay}
      busy={guard.busy}
      onPrint={() => print("purchase-order")}
      onReceive={() => shown && open({ kind: "receive", draft: receiptDraft(shown.purchase, lotTracked) })}
      onPay={() => {
        setPayForm((f) => ({ ...f, registerId: f.registerId || defaults.registerId }));
        open({ kind: "pay" });
      }}
    />
  );
  const purchasesPane = (payables: boolean) => (
    <div className="vk-purchases__split">
      <div className="vk-purchases__pane">
        <PurchaseList
          rows={rows}
          payables={payables}
          currency={currency}
          selectedId={shown?.purchase.id ?? null}
          now={now()}
          onSelect={openPurchase}
          onCreate={can.managePurchases ? () => open({ kind: "new" }) : null}
        />
      </div>
      <div className="vk-purchases__pane">{order}</div>
    </div>
  );
  const tabs = [
    { value: "purchases", label: "Compras", content: purchasesPane(false) },
    {
      value: "suppliers",
      label: "Proveedores",
      content: (
        <SuppliersPanel
          rows={data?.suppliers ?? []}
          search={search}
          onSearch={setSearch}
          selected={supplier}
          currency={currency}
          mayManage={can.manageSuppliers}
          busy={guard.busy}
          onSelect={openSupplier}
          onCreate={() => open({ kind: "supplier", editing: null })}
          onEdit={(s) => open({ kind: "supplier", editing: s })}
          onPrintStatement={() => print("supplier-statement")}
        />
      ),
    },
    ...(can.viewPayables ? [{ value: "payables", label: "Cuentas por pagar", content: purchasesPane(true) }] : []),
  ];

  return (
    <section className="vk-purchases" aria-labelledby="purchases-title">
      <header className="vk-purchases__header vk-purchases__no-print">
        <div>
          <p className="vk-purchases__eyebrow">Abastecimiento · Costos · Cuentas por pagar</p>
          <h1 id="purchases-title">{TITLES[tab]}</h1>
          <p className="vk-purchases__muted">
            {tab === "suppliers"
              ? "Encuentra proveedores y consulta sus compras y saldos."
              : "Órdenes, recepciones, costos y pagos a proveedores."}
          </p>
        </div>
        <div className="vk-purchases__actions">
          <Button variant="secondary" onClick={refresh}>
            Actualizar
          </Button>
          {can.managePurchases ? (
            <Button disabled={!data} onClick={() => open({ kind: "new" })}>
              Nueva compra
            </Button>
          ) : null}
        </div>
      </header>
      {error ? (
        <AlertLine tone="danger" onDismiss={() => setError(null)} dismissLabel="Cerrar">
          {error}
        </AlertLine>
      ) : null}
      {data === null && !error ? <p className="vk-purchases__muted">Cargando proveedores y compras reales…</p> : null}
      <Tabs label="Secciones de compras" items={tabs} value={tab} onValueChange={(value) => setTab(value as Tab)} />
      {dialog?.kind === "new" && data ? (
        <NewPurchaseDialog
          suppliers={data.suppliers}
          warehouses={data.warehouses}
          options={options}
          initial={{ supplierId: defaults.supplierId, warehouseId: defaults.warehouseId }}
          busy={guard.busy}
          error={dialogError}
          onSubmit={createPurchase}
          onCancel={() => setDialog(null)}
        />
      ) : null}
      {dialog?.kind === "receive" && shown ? (
        <ReceiveDialog
          purchase={shown.purchase}
          draft={dialog.draft}
          onChange={(draft) => setDialog({ kind: "receive", draft })}
          busy={guard.busy}
          error={dialogError}
          onSubmit={() => confirmReceipt(dialog.draft)}
          onCancel={() => setDialog(null)}
        />
      ) : null}
      {dialog?.kind === "pay" && shown ? (
        <PaymentDialog
          purchase={shown.purchase}
          currency={currency}
          registers={data?.registers ?? []}
          form={payForm}
          onChange={setPayForm}
          busy={guard.busy}
          error={dialogError}
          onSubmit={confirmPayment}
          onCancel={() => setDialog(null)}
        />
      ) : null}
      {dialog?.kind === "supplier" ? (
        <SupplierDialog
          editing={dialog.editing !== null}
          initial={dialog.editing ? supplierForm(dialog.editing) : EMPTY_SUPPLIER}
          busy={guard.busy}
          error={dialogError}
          onSubmit={(form) => saveSupplier(form, dialog.editing)}
          onCancel={() => setDialog(null)}
        />
      ) : null}
    </section>
  );
}
