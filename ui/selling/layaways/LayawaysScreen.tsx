// "Apartados": the list, the new layaway and one layaway's detail, one view
// at a time. Writes run one at a time; creation and instalments keep their
// operation id while unconfirmed and unchanged, so a retry after a lost
// reply never reserves or charges twice.
import { useCallback, useEffect, useState } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { writeOnce } from "../../core/actions/operationIds";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { useOperationIdKeeper } from "../../core/actions/useOperationId";
import { parseLayaway, parseLayawayList, type Layaway } from "../../core/records/layaways";
import { useLatestRequest } from "../../core/requests/latestOnly";
import type { LayawayCapabilities } from "./capabilities";
import { LayawayDetail, type DetailDialog } from "./LayawayDetail";
import { LayawayList } from "./LayawayList";
import {
  createProblem,
  createRequestOf,
  dueDateOfDay,
  EMPTY_NEW_LAYAWAY,
  emptyPaymentForm,
  paymentProblem,
  paymentRequestOf,
  type NewLayawayForm,
  type PaymentForm,
} from "./layawayRules";
import { prepareLayaways, type LayawayPreparation, type LayawaysApi } from "./layawaysLoad";
import { NewLayaway } from "./NewLayaway";
import "./layaways.css";

export interface LayawaysScreenProps {
  apiClient: LayawaysApi;
  organizationId: string;
  branchId: string;
  can: LayawayCapabilities;
}

type View = { kind: "list" } | { kind: "new" } | { kind: "detail"; id: string };

const CREATE_FAILED = "No pudimos guardar el apartado. Revisa los datos y vuelve a intentarlo.";
const ACTION_FAILED = "No fue posible completar la operación.";

export function LayawaysScreen({ apiClient, organizationId, branchId, can }: LayawaysScreenProps) {
  const [view, setView] = useState<View>({ kind: "list" });
  const [preparation, setPreparation] = useState<LayawayPreparation>({
    branchId,
    warehouseId: null,
    registerId: null,
    priceListId: null,
    registers: [],
  });
  const [layaways, setLayaways] = useState<Layaway[] | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [layaway, setLayaway] = useState<Layaway | null>(null);
  const [detailError, setDetailError] = useState<string | null>(null);
  const [form, setForm] = useState<NewLayawayForm>(EMPTY_NEW_LAYAWAY);
  const [dialog, setDialog] = useState<DetailDialog | null>(null);
  const [paymentForm, setPaymentForm] = useState<PaymentForm>(() => emptyPaymentForm(""));
  const [extendDay, setExtendDay] = useState("");
  const [error, setError] = useState<string | null>(null);

  const guard = useActionGuard();
  const busy = guard.busy;
  const createKeeper = useOperationIdKeeper();
  const payKeeper = useOperationIdKeeper();
  const latestList = useLatestRequest<Layaway[]>();
  const latestDetail = useLatestRequest<Layaway>();

  useEffect(() => {
    let live = true;
    void prepareLayaways(apiClient, organizationId, branchId).then((found) => {
      if (!live) return;
      setPreparation(found);
      setPaymentForm((current) => (current.registerId === "" ? { ...current, registerId: found.registerId ?? "" } : current));
    });
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, branchId]);

  const loadList = useCallback(() => {
    setLayaways(null);
    setListError(null);
    void latestList(
      async () => parseLayawayList(await apiClient.listLayaways(organizationId, { branchId })),
      (rows) => setLayaways(rows),
      (reason) => setListError(serviceErrorText(reason, "No fue posible consultar los apartados.")),
    );
  }, [apiClient, organizationId, branchId, latestList]);

  const loadDetail = useCallback(
    (id: string) =>
      latestDetail(
        async () => parseLayaway(await apiClient.getLayaway(organizationId, id)),
        (found) => {
          setLayaway(found);
          setDetailError(null);
        },
        (reason) => setDetailError(serviceErrorText(reason, "")),
      ),
    [apiClient, organizationId, latestDetail],
  );

  useEffect(() => {
    if (view.kind === "list") loadList();
    if (view.kind === "detail") {
      setLayaway(null);
      setDetailError(null);
      void loadDetail(view.id);
    }
  }, [view, loadList, loadDetail]);

  const openDetail = (id: string) => {
    setError(null);
    setDialog(null);
    setView({ kind: "detail", id });
  };

  const startNew = () => {
    setError(null);
    setForm(EMPTY_NEW_LAYAWAY);
    setView({ kind: "new" });
  };

  const create = () =>
    guard.run(async () => {
      const problem = createProblem(form);
      setError(problem);
      if (problem) return;
      const request = createRequestOf(form, preparation);
      try {
        const created = await writeOnce(createKeeper, request, (operationId) =>
          apiClient.createLayaway(organizationId, { operationId, ...request }),
        );
        setForm(EMPTY_NEW_LAYAWAY);
        openDetail(parseLayaway(created).id);
      } catch (reason) {
        setError(serviceErrorText(reason, CREATE_FAILED));
      }
    });

  // Every detail action: on success close the dialog and read the layaway again; on failure keep the dialog open.
  const runAction = (work: (current: Layaway) => Promise<void>) =>
    guard.run(async () => {
      if (!layaway) return;
      setError(null);
      try {
        await work(layaway);
        setDialog(null);
        await loadDetail(layaway.id);
      } catch (reason) {
        setError(serviceErrorText(reason, ACTION_FAILED));
      }
    });

  // A form the rules refuse shows why and sends nothing.
  const refuse = (problem: string | null) => {
    if (problem) setError(problem);
    return problem !== null;
  };

  const pay = () => {
    if (!layaway || refuse(paymentProblem(paymentForm, layaway.pendingBalance))) return;
    void runAction(async (current) => {
      const request = paymentRequestOf(paymentForm);
      await writeOnce(payKeeper, { layawayId: current.id, ...request }, (operationId) =>
        apiClient.payLayaway(organizationId, current.id, { operationId, ...request }),
      );
      setPaymentForm((previous) => ({ ...emptyPaymentForm(previous.registerId), method: previous.method }));
    });
  };

  const extend = () => {
    const dueDate = dueDateOfDay(extendDay);
    if (refuse(dueDate ? null : "La nueva fecha límite es obligatoria.") || !dueDate) return;
    void runAction(async (current) => {
      await apiClient.extendLayaway(organizationId, current.id, { dueDate });
      setExtendDay("");
    });
  };

  const cancel = () => runAction(async (current) => void (await apiClient.cancelLayaway(organizationId, current.id)));
  const complete = () => runAction(async (current) => void (await apiClient.completeLayaway(organizationId, current.id)));

  const showDialog = (next: DetailDialog | null) => {
    if (busy) return;
    setError(null);
    setDialog(next);
  };

  if (view.kind === "new") {
    return (
      <NewLayaway
        api={apiClient}
        organizationId={organizationId}
        where={preparation}
        form={form}
        onChange={setForm}
        busy={busy}
        error={error}
        onCreate={() => void create()}
        onCancel={() => setView({ kind: "list" })}
      />
    );
  }

  if (view.kind === "detail") {
    return (
      <LayawayDetail
        layaway={layaway}
        loadError={detailError}
        can={can}
        busy={busy}
        error={error}
        dialog={dialog}
        registers={preparation.registers}
        paymentForm={paymentForm}
        onPaymentChange={setPaymentForm}
        extendDay={extendDay}
        onExtendDayChange={setExtendDay}
        onBack={() => setView({ kind: "list" })}
        onDialog={showDialog}
        onPay={pay}
        onExtend={extend}
        onCancelLayaway={() => void cancel()}
        onComplete={() => void complete()}
      />
    );
  }

  return <LayawayList layaways={layaways} error={listError} canCreate={can.create} onNew={startNew} onOpen={(row) => openDetail(row.id)} />;
}
