// "Nueva cita": a customer (found by name after two letters) or a walk-in name,
// the services, a provider who offers all of them, the day and a free slot.
import { useEffect, useState } from "react";
import type { CustomerSummary } from "../../core/records/customers";
import { parseSlots, type BookingService, type Provider, type Slot } from "../../core/records/appointments";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { Button, Field, FormDialog, Select } from "../../kit";
import { bookableServices, providersFor, serviceOptionLabel, type NewAppointmentForm } from "./appointmentRules";
import type { AppointmentsApi } from "./appointmentsLoad";

export const CUSTOMER_SEARCH_MS = 250;

export interface NewAppointmentDialogProps {
  api: AppointmentsApi;
  organizationId: string;
  branchId: string;
  currency: string;
  words: { provider: string; customer: string };
  services: readonly BookingService[];
  providers: readonly Provider[];
  form: NewAppointmentForm;
  onChange: (form: NewAppointmentForm) => void;
  busy: boolean;
  error: string | null;
  onConfirm: () => void;
  onCancel: () => void;
}

export function NewAppointmentDialog(props: NewAppointmentDialogProps) {
  const { api, organizationId, branchId, form, onChange, words } = props;
  const [customers, setCustomers] = useState<CustomerSummary[]>([]);
  const [slots, setSlots] = useState<Slot[] | null>(null);
  const latestCustomers = useLatestRequest<CustomerSummary[]>();
  const latestSlots = useLatestRequest<Slot[]>();
  const query = useDebouncedValue(form.customerId ? "" : form.customerText.trim(), CUSTOMER_SEARCH_MS);

  useEffect(() => {
    if (query.length < 2) {
      setCustomers([]);
      return;
    }
    void latestCustomers(
      () => api.lookupCustomers(organizationId, query),
      setCustomers,
      () => setCustomers([]),
    );
  }, [api, organizationId, query, latestCustomers]);

  const serviceKey = form.serviceIds.join(",");
  useEffect(() => {
    if (!form.providerId || serviceKey === "") {
      setSlots(null);
      return;
    }
    void latestSlots(
      async () =>
        parseSlots(
          await api.getAvailability(organizationId, {
            branchId,
            providerId: form.providerId,
            serviceVariantIds: serviceKey.split(","),
            date: form.day,
          }),
        ),
      setSlots,
      // A failure counts as no slots.
      () => setSlots([]),
    );
  }, [api, organizationId, branchId, form.providerId, serviceKey, form.day, latestSlots]);

  const offered = bookableServices(props.services);
  const candidates = providersFor(props.providers, form.serviceIds);
  const toggleService = (id: string, on: boolean) =>
    onChange({
      ...form,
      serviceIds: on ? [...form.serviceIds, id] : form.serviceIds.filter((serviceId) => serviceId !== id),
      providerId: "",
      startsAt: "",
    });

  return (
    <FormDialog
      title="Nueva cita"
      submitLabel={props.busy ? "Guardando…" : "Confirmar cita"}
      busy={props.busy}
      error={props.error}
      onSubmit={props.onConfirm}
      onCancel={props.onCancel}
      formClassName="vk-agenda-form"
    >
      <Field
        label={`Buscar ${words.customer}`}
        value={form.customerText}
        autoComplete="off"
        onChange={(event) => onChange({ ...form, customerText: event.target.value, customerId: null })}
      />
      {customers.length > 0 && !form.customerId ? (
        <ul className="vk-agenda-form__results" aria-label="Resultados de clientes">
          {customers.map((customer) => (
            <li key={customer.id}>
              <Button
                variant="ghost"
                onClick={() => {
                  onChange({ ...form, customerId: customer.id, customerText: customer.name, walkInName: "" });
                  setCustomers([]);
                }}
              >
                {`${customer.name} · ${customer.phone ?? customer.customerCode}`}
              </Button>
            </li>
          ))}
        </ul>
      ) : null}
      <Field
        label="Nombre del cliente sin registro"
        value={form.walkInName}
        disabled={form.customerId !== null}
        onChange={(event) => onChange({ ...form, walkInName: event.target.value })}
      />
      <fieldset className="vk-agenda-form__services">
        <legend>Servicios</legend>
        {offered.map((service) => (
          <label key={service.serviceVariantId} className="vk-agenda-form__check">
            <input
              type="checkbox"
              checked={form.serviceIds.includes(service.serviceVariantId)}
              onChange={(event) => toggleService(service.serviceVariantId, event.target.checked)}
            />
            <span>{serviceOptionLabel(service, props.currency)}</span>
          </label>
        ))}
      </fieldset>
      <Select
        label={words.provider}
        placeholder="Selecciona"
        value={form.providerId}
        onChange={(event) => onChange({ ...form, providerId: event.target.value, startsAt: "" })}
        options={candidates.map((provider) => ({ value: provider.id, label: provider.displayName }))}
      />
      <Field
        label="Fecha"
        type="date"
        value={form.day}
        onChange={(event) => event.target.value && onChange({ ...form, day: event.target.value, startsAt: "" })}
      />
      <fieldset className="vk-agenda-form__slots">
        <legend>Horarios disponibles</legend>
        {slots && slots.length === 0 ? <p>Sin horarios disponibles.</p> : null}
        {(slots ?? []).map((slot) => (
          <Button
            key={slot.startsAt}
            size="sm"
            variant={form.startsAt === slot.startsAt ? "primary" : "secondary"}
            aria-pressed={form.startsAt === slot.startsAt}
            onClick={() => onChange({ ...form, startsAt: slot.startsAt })}
          >
            {slot.localTime}
          </Button>
        ))}
      </fieldset>
      <Field label="Notas" variant="textarea" value={form.notes} onChange={(event) => onChange({ ...form, notes: event.target.value })} />
    </FormDialog>
  );
}
