// "Detalle de cita": the printable summary of one appointment (shown in its own
// time zone) and the actions its status allows.
import { Printer } from "lucide-react";
import type { Appointment } from "../../core/records/appointments";
import { Button, Dialog, ErrorLine, formatMoneyText } from "../../kit";
import { formatWhen } from "./agendaDates";
import { depositAllowed, singularOf, statusActions, statusLabel, type StatusAction } from "./appointmentRules";
import type { AppointmentCapabilities } from "./capabilities";

export interface AppointmentWords {
  appointments: string;
  provider: string;
  customer: string;
}

export interface AppointmentDetailProps {
  appointment: Appointment;
  organizationName: string;
  currency: string;
  words: AppointmentWords;
  can: AppointmentCapabilities;
  busy: boolean;
  error: string | null;
  onClose: () => void;
  onStatus: (action: StatusAction) => void;
  onDeposit: () => void;
  onPrint: () => void;
}

export function AppointmentDetail(props: AppointmentDetailProps) {
  const { appointment, currency, words, can, busy } = props;
  const money = (amount: string) => formatMoneyText(amount, currency);
  return (
    <Dialog
      open
      size="lg"
      title="Detalle de cita"
      dismissible={!busy}
      onOpenChange={(open) => (open ? undefined : props.onClose())}
      footer={
        <>
          {statusActions(appointment.status, can).map((action) => (
            <Button
              key={action.to}
              variant={action.to === "cancelled" || action.to === "no_show" ? "danger" : "secondary"}
              disabled={busy}
              onClick={() => props.onStatus(action)}
            >
              {action.label}
            </Button>
          ))}
          {depositAllowed(appointment, can) ? (
            <Button variant="secondary" disabled={busy} onClick={props.onDeposit}>
              Anticipo
            </Button>
          ) : null}
          <Button icon={<Printer />} disabled={busy} onClick={props.onPrint}>
            Imprimir
          </Button>
        </>
      }
    >
      <div id="appointment-print" className="vk-appointment">
        <p className="vk-appointment__org">{props.organizationName}</p>
        <h3 className="vk-appointment__title">{singularOf(words.appointments)}</h3>
        <dl className="vk-appointment__facts">
          <dt>{words.customer}</dt>
          <dd>{appointment.customerName}</dd>
          <dt>{words.provider}</dt>
          <dd>{appointment.providerName}</dd>
          <dt>Fecha y hora</dt>
          <dd>{formatWhen(appointment.startsAt, appointment.timezone)}</dd>
          <dt>Estado</dt>
          <dd>{statusLabel(appointment.status)}</dd>
        </dl>
        <h4>Servicios</h4>
        <ul className="vk-appointment__services">
          {appointment.services.map((service) => (
            <li key={service.id}>
              <span>{service.serviceName}</span>
              <span>{`${service.durationMinutes} min`}</span>
              <span>{money(service.unitPrice)}</span>
            </li>
          ))}
        </ul>
        <dl className="vk-appointment__totals">
          <dt>Total</dt>
          <dd>{money(appointment.total)}</dd>
          <dt>Anticipo</dt>
          <dd>{money(appointment.depositTotal)}</dd>
          <dt>Saldo estimado</dt>
          <dd>{money(appointment.balanceDue)}</dd>
        </dl>
        {appointment.notes ? <p className="vk-appointment__notes">{`Notas: ${appointment.notes}`}</p> : null}
      </div>
      <ErrorLine message={props.error} />
    </Dialog>
  );
}
