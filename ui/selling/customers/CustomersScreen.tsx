// The customer directory: the list with search and status filter, one
// customer's detail, the form, credit payments ("Abonar"), the statement, the
// card and the points programme.
import { FileText, Plus, RefreshCw, Search, Star } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { errorText, serviceErrorText } from "../../core/actions/errorText";
import { writeOnce } from "../../core/actions/operationIds";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import { browserPagePrint, type PagePrint } from "../../core/hardware/hardware";
import type { CustomerDetail, CustomerSummary, LoyaltySettings } from "../../core/records/customers";
import { validateStatementQuery } from "../../core/records/customers";
import type { RecordStatus } from "../../core/records/common";
import type { Register } from "../../core/records/masterData";
import type { Organization } from "../../core/records/session";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { appendPage } from "../../core/requests/cursorPaging";
import { Badge, Button, EmptyState, ErrorLine, Field, Select, Spinner } from "../../kit";
import type { customerCapabilities } from "./capabilities";
import { CUSTOMER_CARD_TARGET } from "./CustomerCard";
import { CustomerDetailPanel, NoCustomerSelected } from "./CustomerDetailPanel";
import { CustomerFormDialog, LoyaltyDialog, PaymentDialog } from "./CustomerDialogs";
import { FiscalDataPlaceholder, type FiscalDialogSlot } from "./FiscalDataSlot";
import { balanceLine, contactLine, STATUS_FILTERS, STATUS_LABELS } from "./customerFormat";
import {
  creditPaymentOf,
  customerInputOf,
  emptyPaymentForm,
  formOfCustomer,
  loyaltyFormOf,
  loyaltyInputOf,
  NEW_CUSTOMER_FORM,
  paymentProblem,
  statementQueryOf,
  type CustomerForm,
  type LoyaltyForm,
  type PaymentForm,
  type StatementRange,
} from "./customerForms";
import { branchRegisters, LIST_LIMIT, loyaltySettingsIfAllowed, SEARCH_DEBOUNCE_MS, type CustomersApi } from "./customersLoad";
import { customerTexts, type CustomerWords } from "./customerWords";
import { CUSTOMER_STATEMENT_TARGET, StatementDialog, type StatementView } from "./StatementDialog";
import "./customers.css";

export type CustomerCapabilities = ReturnType<typeof customerCapabilities>;

export interface CustomersScreenProps {
  apiClient: CustomersApi;
  organization: Pick<Organization, "id" | "displayName" | "currency">;
  branchId: string;
  can: CustomerCapabilities;
  words: CustomerWords;
  pagePrint?: PagePrint;
  /** The receiver's fiscal form, once invoicing provides one. */
  fiscalDialog?: FiscalDialogSlot;
}

type DialogKind = "form" | "payment" | "statement" | "loyalty" | "fiscal";

const PAYMENT_FAILED = "No fue posible registrar el abono.";
const STATEMENT_FAILED = "No fue posible obtener el estado de cuenta.";
const LOYALTY_FAILED = "No fue posible guardar la configuración.";

export function CustomersScreen({
  apiClient,
  organization,
  branchId,
  can,
  words,
  pagePrint = browserPagePrint,
  fiscalDialog = FiscalDataPlaceholder,
}: CustomersScreenProps) {
  const organizationId = organization.id;
  const currency = organization.currency;
  const texts = customerTexts(words);

  const [search, setSearch] = useState("");
  const [status, setStatus] = useState<"" | RecordStatus>("");
  const [reloads, setReloads] = useState(0);
  const [rows, setRows] = useState<CustomerSummary[]>([]);
  const [listLoading, setListLoading] = useState(true);
  const [selected, setSelected] = useState<CustomerDetail | null>(null);
  const [registers, setRegisters] = useState<Register[]>([]);
  const [loyalty, setLoyalty] = useState<LoyaltySettings | null>(null);
  const [dialog, setDialog] = useState<DialogKind | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [editing, setEditing] = useState(false);
  const [customerForm, setCustomerForm] = useState<CustomerForm>(NEW_CUSTOMER_FORM);
  const [paymentForm, setPaymentForm] = useState<PaymentForm>(() => emptyPaymentForm(""));
  const [loyaltyForm, setLoyaltyForm] = useState<LoyaltyForm | null>(null);
  const [range, setRange] = useState<StatementRange>({ from: "", to: "" });
  const [statement, setStatement] = useState<StatementView | null>(null);
  const [statementLoading, setStatementLoading] = useState(false);

  const guard = useActionGuard();
  const busy = guard.busy;
  const paymentKeeper = useOperationIdKeeper();
  const latestList = useLatestRequest<CustomerSummary[]>();
  const latestDetail = useLatestRequest<CustomerDetail>();

  // Search text and status settle together: one request per pause.
  const query = useDebouncedValue(JSON.stringify([search.trim(), status]), SEARCH_DEBOUNCE_MS);

  useEffect(() => {
    const [text, chosen] = JSON.parse(query) as [string, "" | RecordStatus];
    setListLoading(true);
    void latestList(
      async () =>
        (
          await apiClient.listCustomers(organizationId, {
            limit: LIST_LIMIT,
            ...(text ? { search: text } : {}),
            ...(chosen ? { status: chosen } : {}),
          })
        ).data,
      (data) => {
        setRows(data);
        setListLoading(false);
      },
      (reason) => {
        setListLoading(false);
        setError(serviceErrorText(reason, texts.listFailed));
      },
    );
  }, [apiClient, organizationId, query, reloads, latestList, texts.listFailed]);

  useEffect(() => {
    let live = true;
    void branchRegisters(apiClient, organizationId, branchId).then((found) => {
      if (!live) return;
      setRegisters(found);
      setPaymentForm((form) => (form.registerId === "" ? { ...form, registerId: found[0]?.id ?? "" } : form));
    });
    void loyaltySettingsIfAllowed(apiClient, organizationId, can.viewLoyalty).then((settings) => {
      if (!live || !settings) return;
      setLoyalty(settings);
      // The programme dialog may already be waiting for them.
      setLoyaltyForm((form) => form ?? loyaltyFormOf(settings));
    });
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, branchId, can.viewLoyalty]);

  const reloadList = useCallback(() => setReloads((count) => count + 1), []);

  const open = (row: CustomerSummary) =>
    void latestDetail(
      () => apiClient.getCustomer(organizationId, row.id),
      (detail) => setSelected(detail),
      (reason) => setError(serviceErrorText(reason, texts.openFailed)),
    );

  const showDialog = (kind: DialogKind) => {
    setError(null);
    setDialog(kind);
  };
  const closeDialog = () => {
    if (!busy) setDialog(null);
  };

  const startCreate = () => {
    setEditing(false);
    setCustomerForm(NEW_CUSTOMER_FORM);
    showDialog("form");
  };
  const startEdit = () => {
    if (!selected) return;
    setEditing(true);
    setCustomerForm(formOfCustomer(selected));
    showDialog("form");
  };

  const saveCustomer = () =>
    guard.run(async () => {
      setError(null);
      try {
        const input = customerInputOf(customerForm);
        const saved =
          editing && selected
            ? await apiClient.updateCustomer(organizationId, selected.id, input)
            : await apiClient.createCustomer(organizationId, input);
        setSelected(saved);
        setDialog(null);
        reloadList();
      } catch (reason) {
        setError(serviceErrorText(reason, texts.saveFailed));
      }
    });

  // The id stays while the payment is unconfirmed and unchanged, so a retry after a lost reply pays once.
  const payCredit = () =>
    guard.run(async () => {
      setError(null);
      if (!selected) return;
      const problem = paymentProblem(paymentForm);
      if (problem) {
        setError(problem);
        return;
      }
      const customerId = selected.id;
      const payment = creditPaymentOf(paymentForm, branchId);
      try {
        const paid = await writeOnce(paymentKeeper, { customerId, ...payment }, (operationId) =>
          apiClient.payCustomerCredit(organizationId, customerId, { ...payment, operationId }),
        );
        setSelected(paid);
        setDialog(null);
        setPaymentForm((form) => ({ ...emptyPaymentForm(form.registerId), method: form.method }));
        reloadList();
      } catch (reason) {
        setError(serviceErrorText(reason, PAYMENT_FAILED));
      }
    });

  const loadStatement = (nextRange: StatementRange, cursor?: string) =>
    guard.run(async () => {
      if (!selected) return;
      setError(null);
      setStatementLoading(true);
      try {
        const query = validateStatementQuery(statementQueryOf(nextRange, cursor));
        const page = await apiClient.getCustomerStatement(organizationId, selected.id, query);
        setStatement((shown) => ({
          customer: page.customer,
          movements: cursor && shown ? appendPage(shown.movements, page.data) : page.data,
          nextCursor: page.nextCursor,
        }));
        setDialog("statement");
      } catch (reason) {
        setError(serviceErrorText(reason, STATEMENT_FAILED));
      } finally {
        setStatementLoading(false);
      }
    });

  const openStatement = () => {
    setStatement(null);
    setError(null);
    void loadStatement(range);
  };

  const print = (target: string) =>
    guard.run(async () => {
      try {
        await pagePrint(target);
      } catch (reason) {
        setError(errorText(reason, "No fue posible imprimir."));
      }
    });

  const startLoyalty = () => {
    setLoyaltyForm(loyalty ? loyaltyFormOf(loyalty) : null);
    showDialog("loyalty");
  };

  const saveLoyalty = () =>
    guard.run(async () => {
      if (!loyaltyForm) return;
      setError(null);
      try {
        const saved = await apiClient.saveLoyaltySettings(organizationId, loyaltyInputOf(loyaltyForm));
        setLoyalty(saved);
        setLoyaltyForm(loyaltyFormOf(saved));
        setDialog(null);
      } catch (reason) {
        setError(serviceErrorText(reason, LOYALTY_FAILED));
      }
    });

  const filtered = search.trim() !== "" || status !== "";
  const action = { busy, error, onCancel: closeDialog };

  return (
    <div className="vk-screen vk-screen--stack vk-customers">
      <header className="vk-heading-block vk-heading-block--bar vk-customers__heading">
        <div>
          <h1 className="vk-heading-block__title">{words.plural}</h1>
          <p className="vk-heading-block__text">Directorio</p>
        </div>
        <div className="vk-customers__toolbar">
          {can.fiscalData && selected ? (
            <Button icon={<FileText />} disabled={busy} onClick={() => showDialog("fiscal")}>
              Datos fiscales
            </Button>
          ) : null}
          {can.manageLoyalty ? (
            <Button icon={<Star />} disabled={busy} onClick={startLoyalty}>
              Programa de puntos
            </Button>
          ) : null}
          <Button icon={<RefreshCw />} busy={listLoading} onClick={reloadList}>
            Actualizar
          </Button>
          {can.manage ? (
            <Button variant="primary" icon={<Plus />} disabled={busy} onClick={startCreate}>
              {texts.newButton}
            </Button>
          ) : null}
        </div>
      </header>

      <ErrorLine message={error} onDismiss={() => setError(null)} />

      <div className="vk-customers__grid">
        <section className="vk-customers__list" aria-label={words.plural}>
          <div className="vk-customers__filters">
            <Field
              label="Buscar"
              labelHidden
              placeholder="Buscar por nombre, teléfono o código"
              prefix={<Search />}
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
            <Select
              label="Estado"
              labelHidden
              value={status}
              options={STATUS_FILTERS}
              onChange={(event) => setStatus(event.target.value as "" | RecordStatus)}
            />
          </div>
          {listLoading && rows.length === 0 ? (
            <p className="vk-customers__muted" role="status">
              <Spinner size="sm" /> {texts.loading}
            </p>
          ) : rows.length === 0 ? (
            filtered ? (
              <EmptyState title="No encontramos coincidencias" headingLevel={3}>
                Prueba otra búsqueda o cambia el estado.
              </EmptyState>
            ) : (
              <EmptyState
                title={texts.emptyTitle}
                headingLevel={3}
                action={
                  can.manage ? (
                    <Button variant="primary" icon={<Plus />} onClick={startCreate}>
                      {texts.emptyAction}
                    </Button>
                  ) : undefined
                }
              >
                {texts.emptyText}
              </EmptyState>
            )
          ) : (
            <ul className="vk-customers__rows">
              {rows.map((row) => (
                <li key={row.id}>
                  <button
                    type="button"
                    className="vk-customers__row"
                    aria-current={selected?.id === row.id ? "true" : undefined}
                    onClick={() => open(row)}
                  >
                    <span className="vk-customers__row-main">
                      <strong>{row.name}</strong>
                      <small>{contactLine(row)}</small>
                    </span>
                    <span className="vk-customers__row-side">
                      <Badge tone={row.status === "active" ? "success" : "neutral"}>{STATUS_LABELS[row.status]}</Badge>
                      <small>{balanceLine(row, currency)}</small>
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </section>

        <section className="vk-customers__side" aria-label={texts.noSelectionTitle}>
          {selected ? (
            <CustomerDetailPanel
              customer={selected}
              currency={currency}
              organizationName={organization.displayName}
              texts={texts}
              canEdit={can.manage}
              canPay={can.manageCredit}
              canViewStatement={can.viewCredit}
              busy={busy}
              statementLoading={statementLoading && dialog !== "statement"}
              onEdit={startEdit}
              onPay={() => showDialog("payment")}
              onStatement={openStatement}
              onPrintCard={() => void print(CUSTOMER_CARD_TARGET)}
            />
          ) : (
            <NoCustomerSelected texts={texts} />
          )}
        </section>
      </div>

      {dialog === "form" ? (
        <CustomerFormDialog
          {...action}
          title={editing ? texts.editTitle : texts.newTitle}
          form={customerForm}
          onChange={setCustomerForm}
          onSubmit={() => void saveCustomer()}
        />
      ) : null}
      {dialog === "payment" && selected ? (
        <PaymentDialog
          {...action}
          currentBalance={selected.currentBalance}
          currency={currency}
          registers={registers}
          form={paymentForm}
          onChange={setPaymentForm}
          onSubmit={() => void payCredit()}
        />
      ) : null}
      {dialog === "statement" ? (
        <StatementDialog
          organizationName={organization.displayName}
          currency={currency}
          statement={statement}
          range={range}
          busy={busy}
          error={error}
          onRangeChange={setRange}
          onApply={() => void loadStatement(range)}
          onLoadMore={() => void (statement?.nextCursor ? loadStatement(range, statement.nextCursor) : undefined)}
          onPrint={() => void print(CUSTOMER_STATEMENT_TARGET)}
          onClose={closeDialog}
        />
      ) : null}
      {dialog === "fiscal" && selected ? fiscalDialog({ customer: selected, words, busy, error, onClose: closeDialog }) : null}
      {dialog === "loyalty" ? (
        <LoyaltyDialog {...action} form={loyaltyForm} onChange={setLoyaltyForm} onSubmit={() => void saveLoyalty()} />
      ) : null}
    </div>
  );
}
