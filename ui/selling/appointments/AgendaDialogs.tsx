// The agenda's small dialogs: a deposit, a new provider with one working day,
// and making a catalog service bookable.
import type { BookingService } from "../../core/records/appointments";
import { Field, FormDialog, Select } from "../../kit";
import { DEPOSIT_METHODS, WEEKDAYS, type DepositForm, type DepositMethod, type ProviderForm } from "./appointmentRules";
import type { OpenSessionChoice } from "./appointmentsLoad";

interface WriteDialog {
  busy: boolean;
  error: string | null;
  onCancel: () => void;
}

/** What every agenda dialog passes its frame: the busy flag, the error line, "Cancelar" and the form's layout. */
const frameOf = ({ busy, error, onCancel }: WriteDialog) => ({ busy, error, onCancel, formClassName: "vk-agenda-form" });

export function DepositDialog(
  props: WriteDialog & {
    form: DepositForm;
    balanceDue: string;
    sessions: readonly OpenSessionChoice[];
    ready: boolean;
    onChange: (form: DepositForm) => void;
    onSubmit: () => void;
  },
) {
  const { form, onChange } = props;
  return (
    <FormDialog
      title="Registrar anticipo"
      submitLabel="Registrar anticipo"
      submitDisabled={!props.ready}
      onSubmit={props.onSubmit}
      {...frameOf(props)}
    >
      <Field
        label="Importe"
        type="number"
        min="0.01"
        max={props.balanceDue}
        step="0.01"
        value={form.amount}
        onChange={(event) => onChange({ ...form, amount: event.target.value })}
      />
      <Select
        label="Método"
        value={form.method}
        onChange={(event) => onChange({ ...form, method: event.target.value as DepositMethod })}
        options={DEPOSIT_METHODS}
      />
      {form.method === "cash" ? (
        <Select
          label="Sesión de caja"
          placeholder="Selecciona caja abierta"
          value={form.cashSessionId}
          onChange={(event) => onChange({ ...form, cashSessionId: event.target.value })}
          options={props.sessions.map((session) => ({ value: session.id, label: session.label }))}
        />
      ) : (
        <Field label="Referencia" value={form.reference} onChange={(event) => onChange({ ...form, reference: event.target.value })} />
      )}
    </FormDialog>
  );
}

export function ProviderDialog(
  props: WriteDialog & {
    providerWord: string;
    form: ProviderForm;
    services: readonly BookingService[];
    onChange: (form: ProviderForm) => void;
    onSubmit: () => void;
  },
) {
  const { form, onChange } = props;
  return (
    <FormDialog title={`Nuevo ${props.providerWord}`} submitLabel="Guardar" onSubmit={props.onSubmit} {...frameOf(props)}>
      <Field label="Nombre visible" value={form.displayName} onChange={(event) => onChange({ ...form, displayName: event.target.value })} />
      <Select
        label="Servicio"
        placeholder="Selecciona"
        value={form.serviceId}
        onChange={(event) => onChange({ ...form, serviceId: event.target.value })}
        options={props.services
          .filter((service) => service.bookingEnabled)
          .map((service) => ({ value: service.serviceVariantId, label: service.productName }))}
      />
      <Select
        label="Día de trabajo"
        value={String(form.weekday)}
        onChange={(event) => onChange({ ...form, weekday: Number(event.target.value) })}
        options={WEEKDAYS.map((name, index) => ({ value: String(index), label: name }))}
      />
      <Field label="Inicio" type="time" value={form.startsAt} onChange={(event) => onChange({ ...form, startsAt: event.target.value })} />
      <Field label="Fin" type="time" value={form.endsAt} onChange={(event) => onChange({ ...form, endsAt: event.target.value })} />
    </FormDialog>
  );
}

export interface ServiceForm {
  serviceId: string;
  duration: string;
}

export function ServicesDialog(
  props: WriteDialog & {
    services: readonly BookingService[];
    form: ServiceForm;
    onChange: (form: ServiceForm) => void;
    onSubmit: () => void;
  },
) {
  const { form, onChange, services } = props;
  const ready = form.serviceId !== "" && Number(form.duration) >= 5;
  return (
    <FormDialog
      title="Servicios reservables"
      submitLabel="Habilitar reservación"
      cancelLabel="Cerrar"
      submitDisabled={!ready}
      onSubmit={props.onSubmit}
      {...frameOf(props)}
    >
      <Select
        label="Servicio del catálogo"
        placeholder="Selecciona"
        value={form.serviceId}
        onChange={(event) => {
          const chosen = services.find((service) => service.serviceVariantId === event.target.value);
          onChange({ serviceId: event.target.value, duration: String(chosen?.durationMinutes ?? 30) });
        }}
        options={services.map((service) => ({
          value: service.serviceVariantId,
          label: `${service.productName}${service.bookingEnabled ? " ✓" : ""}`,
        }))}
      />
      <Field
        label="Duración (minutos)"
        type="number"
        min="5"
        step="5"
        value={form.duration}
        onChange={(event) => onChange({ ...form, duration: event.target.value })}
      />
      <p className="vk-agenda-form__note">El precio se mantiene en el catálogo. Aquí defines la duración para las citas.</p>
    </FormDialog>
  );
}
