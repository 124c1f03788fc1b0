// The agenda of the branch: appointments by day or week, one column per
// provider, their detail and status changes, deposits, new appointments,
// providers and bookable services. Creating an appointment and collecting a
// deposit keep their operation id while the outcome is unknown and the request
// unchanged, so a retry after a lost reply books or charges once.
import { useCallback, useEffect, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { writeOnce } from "../../core/actions/operationIds";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import { printPage } from "../../core/printing/pagePrint";
import { parseAppointment, type Appointment } from "../../core/records/appointments";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { Button } from "../../kit";
import { AgendaBoard } from "./AgendaBoard";
import { DepositDialog, ProviderDialog, ServicesDialog, type ServiceForm } from "./AgendaDialogs";
import { addDays, todayIn, viewDays, type AgendaView } from "./agendaDates";
import {
  appointmentRequest,
  bookingPriceList,
  depositReady,
  depositRequest,
  emptyDeposit,
  emptyNewAppointment,
  emptyProvider,
  providerProblem,
  type DepositForm,
  type NewAppointmentForm,
  type ProviderForm,
  type StatusAction,
} from "./appointmentRules";
import { loadAgenda, openSessions, type Agenda, type AppointmentsApi, type OpenSessionChoice } from "./appointmentsLoad";
import { AppointmentDetail, type AppointmentWords } from "./AppointmentDetail";
import type { AppointmentCapabilities } from "./capabilities";
import { NewAppointmentDialog } from "./NewAppointmentDialog";
import { createProviderWithHours } from "./providerCreation";
import "./appointments.css";

export interface AppointmentsScreenProps {
  apiClient: AppointmentsApi;
  organization: { id: string; displayName: string; timezone: string; currency: string };
  branchId: string;
  can: AppointmentCapabilities;
  words: AppointmentWords;
}

type DialogKind = "new" | "provider" | "services" | "deposit" | null;

const LOAD_FAILED = "No fue posible cargar la agenda.";
const CREATE_FAILED = "El horario dejó de estar disponible o la cita no es válida.";

export function AppointmentsScreen({ apiClient, organization, branchId, can, words }: AppointmentsScreenProps) {
  const zone = organization.timezone;
  const orgId = organization.id;
  const [day, setDay] = useState(() => todayIn(zone));
  const [view, setView] = useState<AgendaView>("day");
  const [providerFilter, setProviderFilter] = useState("");
  const [agenda, setAgenda] = useState<Agenda | null>(null);
  const [status, setStatus] = useState<string | null>("Cargando agenda");
  const [detail, setDetail] = useState<Appointment | null>(null);
  const [detailError, setDetailError] = useState<string | null>(null);
  const [dialog, setDialog] = useState<DialogKind>(null);
  const [dialogError, setDialogError] = useState<string | null>(null);
  const [newForm, setNewForm] = useState<NewAppointmentForm>(() => emptyNewAppointment(day));
  const [depositForm, setDepositForm] = useState<DepositForm>(emptyDeposit);
  const [sessions, setSessions] = useState<OpenSessionChoice[]>([]);
  const [providerForm, setProviderForm] = useState<ProviderForm>(emptyProvider);
  const [createdProvider, setCreatedProvider] = useState<string | null>(null);
  const [serviceForm, setServiceForm] = useState<ServiceForm>({ serviceId: "", duration: "30" });
  const guard = useActionGuard();
  const busy = guard.busy;
  const createKeeper = useOperationIdKeeper();
  const depositKeeper = useOperationIdKeeper();
  const latestAgenda = useLatestRequest<Agenda>();

  const reload = useCallback(() => {
    setStatus((current) => current ?? null);
    return latestAgenda(
      () => loadAgenda(apiClient, orgId, { branchId, day, view, providerId: providerFilter, zone }),
      (found) => {
        setAgenda(found);
        setStatus(null);
      },
      () => setStatus(LOAD_FAILED),
    );
  }, [apiClient, orgId, branchId, day, view, providerFilter, zone, latestAgenda]);

  useEffect(() => {
    setStatus("Cargando agenda");
    void reload();
  }, [reload]);

  const openDialog = (kind: DialogKind) => {
    setDialogError(null);
    setDialog(kind);
  };

  const openDetail = (appointment: Appointment) =>
    guard.run(async () => {
      try {
        setDetailError(null);
        setDetail(parseAppointment(await apiClient.getAppointment(orgId, appointment.id)));
      } catch {
        setStatus("No fue posible abrir la cita.");
      }
    });

  const changeStatus = (action: StatusAction) =>
    guard.run(async () => {
      if (!detail) return;
      try {
        const changed = await apiClient.changeAppointmentStatus(orgId, detail.id, {
          status: action.to,
          ...(action.reason ? { reason: action.reason } : {}),
        });
        setDetail(parseAppointment(changed));
        setDetailError(null);
        void reload();
      } catch {
        setDetailError("La transición de estado fue rechazada.");
      }
    });

  const startNew = (providerId = "") => {
    setNewForm({ ...emptyNewAppointment(day), providerId });
    openDialog("new");
  };

  const confirmNew = () =>
    guard.run(async () => {
      const built = appointmentRequest(newForm, branchId, bookingPriceList(agenda?.priceLists ?? [])?.id ?? null);
      if ("problem" in built) {
        setDialogError(built.problem);
        return;
      }
      try {
        const created = await writeOnce(createKeeper, built.request, (operationId) =>
          apiClient.createAppointment(orgId, { operationId, ...built.request }),
        );
        setDialog(null);
        setDetail(parseAppointment(created));
        void reload();
      } catch {
        setDialogError(CREATE_FAILED);
      }
    });

  const startDeposit = () =>
    guard.run(async () => {
      setDepositForm(emptyDeposit());
      setSessions(await openSessions(apiClient, orgId, branchId).catch(() => []));
      openDialog("deposit");
    });

  const collect = () =>
    guard.run(async () => {
      if (!detail || !depositReady(depositForm, detail.balanceDue)) return;
      const request = depositRequest(depositForm);
      try {
        const paid = await writeOnce(depositKeeper, { appointmentId: detail.id, ...request }, (operationId) =>
          apiClient.collectAppointmentPayment(orgId, detail.id, { operationId, ...request }),
        );
        setDetail(parseAppointment(paid));
        setDialog(null);
        void reload();
      } catch (reason) {
        setDialogError(serviceErrorText(reason, "No fue posible registrar el anticipo."));
      }
    });

  const saveProvider = () =>
    guard.run(async () => {
      const problem = providerProblem(providerForm);
      if (problem) {
        setDialogError(problem);
        return;
      }
      const result = await createProviderWithHours(apiClient, orgId, branchId, providerForm, createdProvider);
      setCreatedProvider(result.error ? result.providerId : null);
      if (result.error) {
        setDialogError(result.error);
        void reload();
        return;
      }
      setDialog(null);
      void reload();
    });

  const enableService = () =>
    guard.run(async () => {
      const service = agenda?.services.find((candidate) => candidate.serviceVariantId === serviceForm.serviceId);
      if (!service) return;
      try {
        await apiClient.saveBookingService(orgId, service.serviceVariantId, {
          bookingEnabled: true,
          durationMinutes: Math.max(5, Math.round(Number(serviceForm.duration))),
          bufferBeforeMinutes: service.bufferBeforeMinutes,
          bufferAfterMinutes: service.bufferAfterMinutes,
          defaultDepositAmount: service.defaultDepositAmount ?? null,
          status: service.status,
        });
        await reload();
        setDialog(null);
      } catch (reason) {
        setDialogError(serviceErrorText(reason, "No fue posible habilitar el servicio."));
      }
    });

  return (
    <div className="vk-screen vk-screen--stack vk-agenda">
      <header className="vk-agenda__header">
        <div>
          <p className="vk-agenda__eyebrow">Servicios reservables</p>
          <h2>{words.appointments}</h2>
          <p className="vk-agenda__muted">Organiza horarios, servicios y profesionales.</p>
        </div>
        <div className="vk-agenda__actions">
          {can.manageProviders ? (
            <>
              <Button variant="secondary" onClick={() => openDialog("services")}>
                Servicios
              </Button>
              <Button
                variant="secondary"
                onClick={() => {
                  setProviderForm(emptyProvider());
                  setCreatedProvider(null);
                  openDialog("provider");
                }}
              >
                {words.provider}
              </Button>
            </>
          ) : null}
          {can.manage ? <Button onClick={() => startNew()}>Nueva cita</Button> : null}
        </div>
      </header>
      {status ? (
        <p className="vk-agenda__status" role="status">
          {status}
        </p>
      ) : null}
      {agenda ? (
        <AgendaBoard
          day={day}
          view={view}
          providerFilter={providerFilter}
          zone={zone}
          providerWord={words.provider}
          providers={agenda.providers}
          services={agenda.services}
          appointments={agenda.appointments}
          can={can}
          onDay={setDay}
          onMove={(direction) => setDay((current) => addDays(current, direction * viewDays(view), zone))}
          onView={setView}
          onProviderFilter={setProviderFilter}
          onOpen={(appointment) => void openDetail(appointment)}
          onNew={startNew}
          onServices={() => openDialog("services")}
          onNewProvider={() => {
            setProviderForm(emptyProvider());
            setCreatedProvider(null);
            openDialog("provider");
          }}
        />
      ) : null}
      {detail ? (
        <AppointmentDetail
          appointment={detail}
          organizationName={organization.displayName}
          currency={organization.currency}
          words={words}
          can={can}
          busy={busy}
          error={detailError}
          onClose={() => setDetail(null)}
          onStatus={(action) => void changeStatus(action)}
          onDeposit={() => void startDeposit()}
          onPrint={() => void printPage("appointment")}
        />
      ) : null}
      {dialog === "new" && agenda ? (
        <NewAppointmentDialog
          api={apiClient}
          organizationId={orgId}
          branchId={branchId}
          currency={organization.currency}
          words={words}
          services={agenda.services}
          providers={agenda.providers}
          form={newForm}
          onChange={setNewForm}
          busy={busy}
          error={dialogError}
          onConfirm={() => void confirmNew()}
          onCancel={() => setDialog(null)}
        />
      ) : null}
      {dialog === "deposit" && detail ? (
        <DepositDialog
          form={depositForm}
          balanceDue={detail.balanceDue}
          sessions={sessions}
          ready={depositReady(depositForm, detail.balanceDue)}
          onChange={setDepositForm}
          onSubmit={() => void collect()}
          busy={busy}
          error={dialogError}
          onCancel={() => setDialog(null)}
        />
      ) : null}
      {dialog === "provider" && agenda ? (
        <ProviderDialog
          providerWord={words.provider}
          form={providerForm}
          services={agenda.services}
          onChange={setProviderForm}
          onSubmit={() => void saveProvider()}
          busy={busy}
          error={dialogError}
          onCancel={() => setDialog(null)}
        />
      ) : null}
      {dialog === "services" && agenda ? (
        <ServicesDialog
          services={agenda.services}
          form={serviceForm}
          onChange={setServiceForm}
          onSubmit={() => void enableService()}
          busy={busy}
          error={dialogError}
          onCancel={() => setDialog(null)}
        />
      ) : null}
    </div>
  );
}
