// "Caja": open, move and close the shifts of the branch's registers, see the
// current shift and the history, and print the cash cut.
import { RefreshCw } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { createPortal, flushSync } from "react-dom";
import { OperationIdKeeper } from "../../core/actions/operationIds";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { CashSession, CashSessionDetail } from "../../core/records/cash";
import type { Organization } from "../../core/records/session";
import { AlertLine, Button, Drawer, EmptyState, Select, Spinner } from "../../kit";
import { browserPagePrint, type PagePrint } from "../../core/hardware/hardware";
import { CashCutReport } from "./CashCutReport";
import { CloseCashDialog, MovementDialog, OpenCashDialog } from "./CashDialogs";
import {
  actionErrorText,
  buildCloseRequest,
  buildMovementRequest,
  buildOpenRequest,
  fieldErrorsOf,
  INITIAL_CLOSE_FORM,
  INITIAL_OPEN_FORM,
  movementFormFor,
  submitWithKeeper,
  type CloseForm,
  type FieldErrors,
  type MovementForm,
  type OpenForm,
} from "./cashForms";
import { loadCashView, loadMoreHistory, type CashApi, type CashView } from "./cashLoad";
import { cashCapabilities } from "./capabilities";
import { CashHistory, CashStatusCard, ShiftSummaryCard } from "./CashPanels";
import "./cash.css";

export const CASH_CUT_TARGET = "cash-cut";
const LOAD_FAILED = "No fue posible consultar Caja.";

export interface CashScreenProps {
  apiClient: CashApi;
  organization: Pick<Organization, "id" | "displayName" | "currency">;
  branchId: string;
  permissions: readonly string[];
  pagePrint?: PagePrint;
}

type CashDialog = { kind: "open" } | { kind: "movement" } | { kind: "close" };
type LoadMode = "first" | "quiet" | "action";

export function CashScreen({ apiClient, organization, branchId, permissions, pagePrint = browserPagePrint }: CashScreenProps) {
  const organizationId = organization.id;
  const currency = organization.currency;
  const can = cashCapabilities({ permissions });

  const [view, setView] = useState<CashView | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [fieldErrors, setFieldErrors] = useState<FieldErrors>({});
  const [dialog, setDialog] = useState<CashDialog | null>(null);
  const [openForm, setOpenForm] = useState<OpenForm>(INITIAL_OPEN_FORM);
  const [movementForm, setMovementForm] = useState<MovementForm>(() => movementFormFor("manual_in"));
  const [closeForm, setCloseForm] = useState<CloseForm>(INITIAL_CLOSE_FORM);
  const [closeResult, setCloseResult] = useState<CashSessionDetail | null>(null);
  const [detail, setDetail] = useState<CashSessionDetail | null>(null);
  const [printCopy, setPrintCopy] = useState<CashSessionDetail | null>(null);

  // One keeper per kind of write, for the life of the screen.
  const [keepers] = useState(() => ({ open: new OperationIdKeeper(), movement: new OperationIdKeeper(), close: new OperationIdKeeper() }));
  const guard = useActionGuard();
  const busy = guard.busy;
  const latestLoad = useRef(0);

  // Only the latest load is applied, so a slow reply for another register never wins.
  const load = useCallback(
    async (requested: string | null, mode: LoadMode) => {
      const ticket = ++latestLoad.current;
      try {
        const next = await loadCashView(apiClient, organizationId, branchId, requested);
        if (ticket !== latestLoad.current) return;
        setView(next);
        setLoadError(null);
      } catch (reason) {
        if (ticket !== latestLoad.current) return;
        if (mode === "first") setLoadError(reason instanceof Error && reason.message ? reason.message : LOAD_FAILED);
        else if (mode === "action") throw reason;
      }
    },
    [apiClient, organizationId, branchId],
  );

  useEffect(() => {
    void load(null, "first");
  }, [load]);

  const refresh = async (requested: string | null) => {
    setRefreshing(true);
    try {
      await load(requested, view ? "quiet" : "first");
    } finally {
      setRefreshing(false);
    }
  };

  // Writes and detail reads run one at a time; the error shows in the open dialog and the alert line.
  const runAction = (work: () => Promise<void>) =>
    guard.run(async () => {
      setError(null);
      setFieldErrors({});
      try {
        await work();
      } catch (reason) {
        setError(actionErrorText(reason));
        setFieldErrors(fieldErrorsOf(reason));
      }
    });

  const showDialog = (next: CashDialog) => {
    setError(null);
    setFieldErrors({});
    setDialog(next);
  };

  const registerId = view?.registerId ?? null;
  const register = view?.registers.find((candidate) => candidate.id === registerId) ?? null;
  const current = view?.current ?? null;

  const submitOpen = () =>
    runAction(async () => {
      if (!register) return;
      await submitWithKeeper(
        keepers.open,
        () => buildOpenRequest(keepers.open, openForm, branchId, register.id),
        (request) => apiClient.openCashSession(organizationId, request),
      );
      setDialog(null);
      setOpenForm(INITIAL_OPEN_FORM);
      await load(register.id, "action");
    });

  const submitMovement = () =>
    runAction(async () => {
      if (!current) return;
      await submitWithKeeper(
        keepers.movement,
        () => buildMovementRequest(keepers.movement, movementForm, current.id),
        (request) => apiClient.createCashMovement(organizationId, request),
      );
      setDialog(null);
      setMovementForm((form) => ({ ...form, amount: "", note: "" }));
      await load(current.registerId, "action");
    });

  const submitClose = () =>
    runAction(async () => {
      if (!current) return;
      const closed = await submitWithKeeper(
        keepers.close,
        () => buildCloseRequest(keepers.close, closeForm, current.id),
        (request) => apiClient.closeCashSession(organizationId, current.id, request),
      );
      setCloseResult(closed);
      setCloseForm(INITIAL_CLOSE_FORM);
      await load(current.registerId, "action");
    });

  const finishClose = () => {
    setDialog(null);
    setDetail(closeResult);
    setCloseResult(null);
  };

  const showDetail = (session: CashSession) =>
    runAction(async () => {
      setDetail(await apiClient.getCashSession(organizationId, session.id));
    });

  // The cut is printed from a fresh copy of the session, rendered before the dialog opens.
  const printCut = (sessionId: string) =>
    runAction(async () => {
      const fresh = await apiClient.getCashSession(organizationId, sessionId);
      setDetail(fresh);
      flushSync(() => setPrintCopy(fresh));
      await pagePrint(CASH_CUT_TARGET);
    });

  const loadMore = () =>
    runAction(async () => {
      if (!view) return;
      const ticket = latestLoad.current;
      const next = await loadMoreHistory(apiClient, organizationId, branchId, view);
      if (ticket === latestLoad.current) setView(next);
    });

  const cancelDialog = () => setDialog(null);
  const actionProps = { busy, error, fieldErrors, onCancel: cancelDialog };

  const header = (
    <header className="vk-heading-block vk-heading-block--bar vk-cash__heading">
      <div>
        <h1 className="vk-heading-block__title">Caja</h1>
        <p className="vk-heading-block__text">Apertura, efectivo físico, movimientos y corte por turno.</p>
      </div>
      <div className="vk-cash__toolbar">
        {view && view.registers.length > 0 ? (
          <Select
            label="Caja registradora"
            value={registerId ?? ""}
            disabled={busy || refreshing}
            options={view.registers.map((candidate) => ({ value: candidate.id, label: candidate.name }))}
            onChange={(event) => void refresh(event.target.value)}
          />
        ) : null}
        <Button icon={<RefreshCw />} busy={refreshing} disabled={busy} onClick={() => void refresh(registerId)}>
          Actualizar
        </Button>
      </div>
    </header>
  );

  if (!view) {
    return (
      <div className="vk-screen vk-screen--stack vk-cash">
        {header}
        {loadError ? (
          <AlertLine tone="danger">{loadError}</AlertLine>
        ) : (
          <p className="vk-cash__muted" role="status">
            <Spinner size="sm" /> Cargando Caja…
          </p>
        )}
      </div>
    );
  }

  if (!register) {
    return (
      <div className="vk-screen vk-screen--stack vk-cash">
        <EmptyState title="Esta sucursal aún no tiene caja">
          Para abrir un turno y registrar cobros, configura una caja activa en esta sucursal.
        </EmptyState>
      </div>
    );
  }

  return (
    <div className="vk-screen vk-screen--stack vk-cash">
      {header}
      {error ? (
        <AlertLine tone="danger" onDismiss={() => setError(null)} dismissLabel="Cerrar">
          {error}
        </AlertLine>
      ) : null}

      <div className="vk-cash__grid">
        <CashStatusCard
          registerName={register.name}
          session={current}
          currency={currency}
          can={can}
          busy={busy}
          onOpen={() => showDialog({ kind: "open" })}
          onMovement={(type) => {
            setMovementForm((form) => movementFormFor(type, form));
            showDialog({ kind: "movement" });
          }}
          onClose={() => {
            setCloseResult(null);
            showDialog({ kind: "close" });
          }}
        />
        <ShiftSummaryCard session={current} currency={currency} />
      </div>

      <CashHistory
        registerName={register.name}
        sessions={view.history}
        currency={currency}
        hasMore={view.cursor !== null}
        busy={busy}
        onSelect={(session) => void showDetail(session)}
        onLoadMore={() => void loadMore()}
      />

      {dialog?.kind === "open" ? (
        <OpenCashDialog
          {...actionProps}
          registerName={register.name}
          form={openForm}
          onChange={setOpenForm}
          onSubmit={() => void submitOpen()}
        />
      ) : null}
      {dialog?.kind === "movement" ? (
        <MovementDialog {...actionProps} form={movementForm} onChange={setMovementForm} onSubmit={() => void submitMovement()} />
      ) : null}
      {dialog?.kind === "close" ? (
        <CloseCashDialog
          {...actionProps}
          session={current}
          canViewExpected={can.viewExpected}
          currency={currency}
          form={closeForm}
          onChange={setCloseForm}
          onSubmit={() => void submitClose()}
          result={closeResult}
          onFinish={finishClose}
        />
      ) : null}

      {detail ? (
        <Drawer
          open
          size="lg"
          onOpenChange={(open) => (open ? undefined : setDetail(null))}
          title="Detalle de sesión"
          description="Resumen operacional, pagos y movimientos del turno."
          footer={
            detail.status === "closed" ? (
              <Button variant="primary" busy={busy} onClick={() => void printCut(detail.id)}>
                Imprimir corte
              </Button>
            ) : undefined
          }
        >
          {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
          <CashCutReport session={detail} organizationName={organization.displayName} currency={currency} />
        </Drawer>
      ) : null}

      {printCopy
        ? createPortal(
            <div id="cash-cut-print" className="vk-cash-print">
              <CashCutReport session={printCopy} organizationName={organization.displayName} currency={currency} headingLevel={2} />
            </div>,
            document.body,
          )
        : null}
    </div>
  );
}
