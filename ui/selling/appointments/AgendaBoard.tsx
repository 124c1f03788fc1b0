// The agenda itself: the toolbar (dates, day or week, provider filter) and one
// column per provider with its appointment cards, or the state that explains
// what is missing before the agenda can be used.
import { ChevronLeft, ChevronRight } from "lucide-react";
import type { Appointment, BookingService, Provider } from "../../core/records/appointments";
import { Badge, Button, EmptyState, Field, IconButton, Select } from "../../kit";
import { formatDay, formatTime, type AgendaView } from "./agendaDates";
import { appointmentCount, statusLabel } from "./appointmentRules";
import type { AppointmentCapabilities } from "./capabilities";

export interface AgendaBoardProps {
  day: string;
  view: AgendaView;
  providerFilter: string;
  zone: string;
  providerWord: string;
  providers: readonly Provider[];
  services: readonly BookingService[];
  appointments: readonly Appointment[];
  can: AppointmentCapabilities;
  onDay: (day: string) => void;
  onMove: (direction: 1 | -1) => void;
  onView: (view: AgendaView) => void;
  onProviderFilter: (providerId: string) => void;
  onOpen: (appointment: Appointment) => void;
  onNew: (providerId: string) => void;
  onServices: () => void;
  onNewProvider: () => void;
}

export function AgendaBoard(props: AgendaBoardProps) {
  const { day, view, providerFilter, zone, providers, services, appointments, can } = props;
  const shown = providerFilter ? providers.filter((provider) => provider.id === providerFilter) : providers;
  return (
    <>
      <div className="vk-agenda__toolbar" role="toolbar" aria-label="Agenda">
        <IconButton label="Fecha anterior" icon={<ChevronLeft />} onClick={() => props.onMove(-1)} />
        <Field label="Fecha" type="date" value={day} onChange={(event) => event.target.value && props.onDay(event.target.value)} />
        <IconButton label="Fecha siguiente" icon={<ChevronRight />} onClick={() => props.onMove(1)} />
        <span className="vk-agenda__day">{formatDay(day, zone)}</span>
        <div className="vk-agenda__views" role="group" aria-label="Vista">
          <Button variant={view === "day" ? "primary" : "secondary"} aria-pressed={view === "day"} onClick={() => props.onView("day")}>
            Día
          </Button>
          <Button variant={view === "week" ? "primary" : "secondary"} aria-pressed={view === "week"} onClick={() => props.onView("week")}>
            Semana
          </Button>
        </div>
        <Select
          label={props.providerWord}
          value={providerFilter}
          onChange={(event) => props.onProviderFilter(event.target.value)}
          options={[{ value: "", label: "Todos" }, ...providers.map((provider) => ({ value: provider.id, label: provider.displayName }))]}
        />
      </div>
      {providers.length === 0 ? (
        <NoProviders {...props} anyService={services.length > 0} anyBookable={services.some((service) => service.bookingEnabled)} />
      ) : (
        <div className="vk-agenda__columns">
          {shown.map((provider) => {
            const own = appointments.filter((appointment) => appointment.providerId === provider.id);
            return (
              <section key={provider.id} className="vk-agenda__column" aria-label={provider.displayName}>
                <header className="vk-agenda__column-head" style={provider.color ? { borderTopColor: provider.color } : undefined}>
                  <h3>{provider.displayName}</h3>
                  <span>{appointmentCount(own.length)}</span>
                </header>
                {own.length === 0 ? (
                  can.manage ? (
                    <Button variant="ghost" onClick={() => props.onNew(provider.id)}>
                      Agregar cita
                    </Button>
                  ) : null
                ) : (
                  <ul className="vk-agenda__cards">
                    {own.map((appointment) => (
                      <li key={appointment.id}>
                        <button type="button" className="vk-agenda__card" onClick={() => props.onOpen(appointment)}>
                          <strong>
                            {view === "week" ? formatDayTime(appointment.startsAt, zone) : formatTime(appointment.startsAt, zone)}
                          </strong>
                          <span>{appointment.customerName}</span>
                          <span>{appointment.serviceNames.join(" + ")}</span>
                          <Badge tone={toneOf(appointment.status)}>{statusLabel(appointment.status)}</Badge>
                        </button>
                      </li>
                    ))}
                  </ul>
                )}
              </section>
            );
          })}
        </div>
      )}
    </>
  );
}

function formatDayTime(iso: string, zone: string): string {
  const weekday = new Intl.DateTimeFormat("es-MX", { weekday: "short", day: "numeric", timeZone: zone }).format(new Date(iso));
  return `${weekday} ${formatTime(iso, zone)}`;
}

function toneOf(status: string) {
  if (status === "completed") return "success" as const;
  if (status === "cancelled" || status === "no_show") return "danger" as const;
  if (status === "checked_in" || status === "in_progress") return "info" as const;
  if (status === "pending") return "warning" as const;
  return "accent" as const;
}

function NoProviders(props: AgendaBoardProps & { anyService: boolean; anyBookable: boolean }) {
  if (!props.anyService)
    return <EmptyState title="Aún no hay servicios">Agrega tu primer servicio en Servicios para preparar esta agenda.</EmptyState>;
  if (props.can.manageProviders && !props.anyBookable)
    return (
      <EmptyState title="Prepara tu agenda" action={<Button onClick={props.onServices}>Habilitar servicio para citas</Button>}>
        Primero elige un servicio del catálogo y define su duración. Después podrás agregar un profesional y sus horarios.
      </EmptyState>
    );
  return (
    <EmptyState
      title="Agenda sin profesionales"
      action={props.can.manageProviders ? <Button onClick={props.onNewProvider}>{`Crear ${props.providerWord}`}</Button> : undefined}
    >
      Configura un profesional, sus servicios y horario para comenzar.
    </EmptyState>
  );
}
