// The customer of the sale: "Público general" with a debounced search and
// the quick creation, or the selected customer with credit, points and
// "Puntos a redimir".
import { Search, UserPlus, UserRound } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import { AlertLine, Button, Dialog, DialogClose, Field, IconButton } from "../../kit";
import { errorText } from "../../core/actions/errorText";
import {
  CREATE_CUSTOMER_FAILED,
  CUSTOMER_SEARCH_DELAY_MS,
  CUSTOMER_SEARCH_LIMIT,
  customerContact,
  customerStanding,
  emptyQuickCustomer,
  pointsEntry,
  quickCustomerInput,
  type QuickCustomerForm,
} from "./customer";
import type { ActionGuard } from "../../core/actions/useActionGuard";
import type { SaleCustomer } from "./saleContracts";

export type CustomerApi = Pick<ShellApiClient, "lookupCustomers" | "createCustomer">;

export interface CustomerSectionProps {
  api: CustomerApi;
  organizationId: string;
  currency: string;
  customer: SaleCustomer | null;
  points: string;
  canCreate: boolean;
  canRedeem: boolean;
  disabled: boolean;
  guard: ActionGuard;
  onSelect: (customer: SaleCustomer | null) => void;
  onPoints: (text: string) => void;
  /** The quick creation dialog opened or closed. */
  onDialogChange?: (open: boolean) => void;
}

function CustomerSectionView(props: CustomerSectionProps) {
  const { customer, currency } = props;
  if (customer) {
    return (
      <section className="vk-sale-customer" aria-label="Cliente">
        <div className="vk-sale-customer__selected">
          <UserRound aria-hidden="true" />
          <div>
            <strong>{customer.name}</strong>
            <span className="vk-sale-customer__standing">{customerStanding(customer, currency)}</span>
          </div>
          <Button size="sm" variant="ghost" disabled={props.disabled} onClick={() => props.onSelect(null)}>
            Quitar
          </Button>
        </div>
        {props.canRedeem && customer.currentPoints > 0 ? (
          <Field
            variant="number"
            label="Puntos a redimir"
            selectOnFocus
            value={props.points}
            disabled={props.disabled}
            hint={`Disponibles: ${customer.currentPoints}`}
            onChange={(event) => props.onPoints(pointsEntry(event.target.value, customer.currentPoints))}
          />
        ) : null}
      </section>
    );
  }
  return <CustomerFinder {...props} />;
}

export const CustomerSection = memo(CustomerSectionView);

function CustomerFinder({ api, organizationId, canCreate, disabled, guard, onSelect, onDialogChange }: CustomerSectionProps) {
  const [text, setText] = useState("");
  const [results, setResults] = useState<SaleCustomer[]>([]);
  const [creating, setCreating] = useState(false);
  const ticket = useRef(0);

  useEffect(() => {
    onDialogChange?.(creating);
  }, [creating, onDialogChange]);
  const closeReport = useRef(onDialogChange);
  closeReport.current = onDialogChange;
  useEffect(() => () => closeReport.current?.(false), []);

  useEffect(() => {
    const mine = ++ticket.current;
    if (text.trim() === "") {
      setResults([]);
      return undefined;
    }
    const timer = setTimeout(() => {
      api.lookupCustomers(organizationId, text.trim(), CUSTOMER_SEARCH_LIMIT).then(
        (rows) => {
          if (mine === ticket.current) setResults(rows);
        },
        () => {
          if (mine === ticket.current) setResults([]);
        },
      );
    }, CUSTOMER_SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [api, organizationId, text]);

  return (
    <section className="vk-sale-customer" aria-label="Cliente">
      <div className="vk-sale-customer__general">
        <UserRound aria-hidden="true" />
        <strong>Público general</strong>
        {canCreate ? (
          <IconButton size="sm" label="Crear cliente" icon={<UserPlus />} disabled={disabled} onClick={() => setCreating(true)} />
        ) : null}
      </div>
      <Field
        label="Buscar cliente"
        labelHidden
        placeholder="Nombre, teléfono, email o código…"
        prefix={<Search />}
        value={text}
        disabled={disabled}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          const only = results.length === 1 ? results[0] : undefined;
          if (event.key === "Enter" && only) {
            event.preventDefault();
            onSelect(only);
          }
        }}
      />
      {results.length > 0 ? (
        <ul className="vk-sale-customer__results" aria-label="Clientes encontrados">
          {results.map((row) => (
            <li key={row.id}>
              <button type="button" className="vk-sale-customer__result" disabled={disabled} onClick={() => onSelect(row)}>
                <strong>{row.name}</strong>
                <span>
                  {row.customerCode} · {customerContact(row)}
                </span>
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      {creating ? (
        <QuickCustomerDialog
          api={api}
          organizationId={organizationId}
          guard={guard}
          onClose={() => setCreating(false)}
          onCreated={(created) => {
            setCreating(false);
            onSelect(created);
          }}
        />
      ) : null}
    </section>
  );
}

interface QuickCustomerDialogProps {
  api: CustomerApi;
  organizationId: string;
  guard: ActionGuard;
  onClose: () => void;
  onCreated: (customer: SaleCustomer) => void;
}

function QuickCustomerDialog({ api, organizationId, guard, onClose, onCreated }: QuickCustomerDialogProps) {
  const [form, setForm] = useState<QuickCustomerForm>(emptyQuickCustomer);
  const [error, setError] = useState<string | null>(null);
  const [working, setWorking] = useState(false);

  const submit = () =>
    void guard.run(async () => {
      setWorking(true);
      setError(null);
      try {
        const created = await api.createCustomer(organizationId, quickCustomerInput(form));
        setForm(emptyQuickCustomer);
        onCreated(created);
      } catch (reason) {
        setError(errorText(reason, CREATE_CUSTOMER_FAILED));
      } finally {
        setWorking(false);
      }
    });

  const change = (member: keyof QuickCustomerForm) => (event: { target: { value: string } }) =>
    setForm((current) => ({ ...current, [member]: event.target.value }));

  return (
    <Dialog
      open
      size="sm"
      title="Nuevo cliente rápido"
      dismissible={!working}
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
      footer={
        <>
          <DialogClose>
            <Button disabled={working}>Cancelar</Button>
          </DialogClose>
          <Button variant="primary" busy={working} disabled={form.name.trim() === ""} onClick={submit}>
            Crear y seleccionar
          </Button>
        </>
      }
    >
      <form
        className="vk-sale-quick-customer"
        onSubmit={(event) => {
          event.preventDefault();
          if (form.name.trim() !== "") submit();
        }}
      >
        <Field label="Nombre" required maxLength={200} value={form.name} onChange={change("name")} />
        <Field label="Teléfono" type="tel" maxLength={40} value={form.phone} onChange={change("phone")} />
        <Field label="Email" type="email" maxLength={320} value={form.email} onChange={change("email")} />
        {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
      </form>
    </Dialog>
  );
}
