// "Ventas guardadas sin conexión": every kept sale the service has not
// recorded, with what a person needs to decide about it, and the conflicts
// already settled. A conflict is charged again from the sale screen or
// discarded with a reason; nothing is deleted.
import { CloudOff, RotateCcw, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import type { KeptSale, ReviewView } from "../../core/offline/keptSales";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { AlertLine, Badge, Button, Drawer, EmptyState, Field, FormDialog, Money, Spinner, Tabs } from "../../kit";
import {
  KEPT_TEXT,
  lineTexts,
  paymentText,
  reasonProblem,
  rechargeCheck,
  refusalText,
  retryText,
  settlementText,
  stateView,
  whenText,
} from "./keptSalesView";
import "./keptSales.css";

/** What the panel reads and writes: the offline engine on the desktop. */
export interface KeptSalesSource {
  keptSales(view: ReviewView): Promise<KeptSale[]>;
  settleConflict(id: string, outcome: "recharged" | "discarded", note: string): Promise<void>;
}

export interface KeptSalesPanelProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  source: KeptSalesSource;
  organizationId: string;
  /** The branch of the sale screen; null where there is none (the workspace choice). */
  branchId: string | null;
  currency?: string;
  /** Register names by id, where known. */
  registerNames?: ReadonlyMap<string, string>;
  /** Charges a conflict again on the sale screen; absent where there is no sale screen. */
  onRecharge?: (kept: KeptSale) => void;
}

interface Loaded {
  view: ReviewView;
  sales: KeptSale[];
}

export function KeptSalesPanel(props: KeptSalesPanelProps) {
  const { open, source } = props;
  const [view, setView] = useState<ReviewView>("open");
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [discarding, setDiscarding] = useState<KeptSale | null>(null);

  const latest = useLatestRequest<KeptSale[]>();
  const load = useCallback(
    (which: ReviewView) =>
      latest(
        () => source.keptSales(which),
        (sales) => {
          setError(null);
          setLoaded({ view: which, sales });
        },
        (reason) => {
          setLoaded({ view: which, sales: [] });
          setError(errorText(reason, KEPT_TEXT.loadFailed));
        },
      ),
    [latest, source],
  );

  // Each opening starts on the sales still waiting.
  useEffect(() => {
    if (!open) setView("open");
  }, [open]);

  useEffect(() => {
    if (!open) return;
    setLoaded(null);
    void load(view);
  }, [open, view, load]);

  const list = (which: ReviewView) => {
    if (loaded === null || loaded.view !== which) {
      return (
        <p className="vk-kept__loading" role="status">
          <Spinner size="sm" /> Leyendo ventas guardadas…
        </p>
      );
    }
    if (loaded.sales.length === 0) {
      return <EmptyState icon={<CloudOff />} title={which === "open" ? KEPT_TEXT.noneOpen : KEPT_TEXT.noneSettled} headingLevel={3} />;
    }
    return (
      <ul className="vk-kept__list">
        {loaded.sales.map((kept) => (
          <KeptSaleCard key={kept.id} kept={kept} {...props} onDiscard={() => setDiscarding(kept)} />
        ))}
      </ul>
    );
  };

  return (
    <Drawer side="right" size="md" title={KEPT_TEXT.title} open={open} onOpenChange={props.onOpenChange} className="vk-kept">
      {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
      <Tabs
        label={KEPT_TEXT.title}
        value={view}
        onValueChange={(next) => setView(next === "settled" ? "settled" : "open")}
        items={[
          { value: "open", label: KEPT_TEXT.openTab, content: list("open") },
          { value: "settled", label: KEPT_TEXT.settledTab, content: list("settled") },
        ]}
      />
      {discarding ? (
        <DiscardDialog
          kept={discarding}
          source={source}
          onDone={() => {
            setDiscarding(null);
            void load(view);
          }}
          onCancel={() => setDiscarding(null)}
        />
      ) : null}
    </Drawer>
  );
}

function KeptSaleCard({
  kept,
  organizationId,
  branchId,
  currency,
  registerNames,
  onRecharge,
  onDiscard,
}: KeptSalesPanelProps & { kept: KeptSale; onDiscard: () => void }) {
  const state = stateView(kept.state);
  const lines = lineTexts(kept);
  const payment = paymentText(kept, currency);
  const refusal = refusalText(kept);
  const retry = retryText(kept);
  const settled = settlementText(kept);
  const check = rechargeCheck(kept, organizationId, branchId);
  const register = registerNames?.get(kept.registerId) ?? kept.registerId;
  return (
    <li className="vk-kept__sale" aria-label={`Venta guardada ${kept.id}`}>
      <header className="vk-kept__head">
        <Badge tone={state.tone} dot>
          {state.label}
        </Badge>
        <span className="vk-kept__when">{whenText(kept.createdAt)}</span>
        {kept.total ? <Money className="vk-kept__total" amount={kept.total} currency={currency} /> : null}
      </header>
      <dl className="vk-kept__facts">
        <dt>Caja</dt>
        <dd>{register}</dd>
        {payment ? (
          <>
            <dt>Pago</dt>
            <dd>{payment}</dd>
          </>
        ) : null}
        <dt>Referencia local</dt>
        <dd className="vk-kept__reference">{kept.id}</dd>
      </dl>
      {lines.length > 0 ? (
        <ul className="vk-kept__lines">
          {lines.map((line, index) => (
            <li key={index}>{line}</li>
          ))}
        </ul>
      ) : null}
      {refusal ? <p className="vk-kept__refusal">{refusal}</p> : null}
      {retry ? <p className="vk-kept__retry">{retry}</p> : null}
      {settled ? (
        <p className="vk-kept__settled">
          {settled} · {whenText(kept.settlement?.settledAt ?? kept.updatedAt)}
        </p>
      ) : null}
      {kept.state === "conflict" ? (
        <div className="vk-kept__actions">
          {onRecharge ? (
            <Button size="sm" variant="primary" icon={<RotateCcw />} disabled={!check.ok} onClick={() => onRecharge(kept)}>
              {KEPT_TEXT.recharge}
            </Button>
          ) : null}
          <Button size="sm" variant="ghost" icon={<Trash2 />} onClick={onDiscard}>
            {KEPT_TEXT.discard}
          </Button>
          {onRecharge && !check.ok ? <p className="vk-kept__note">{check.reason}</p> : null}
        </div>
      ) : null}
    </li>
  );
}

function DiscardDialog({
  kept,
  source,
  onDone,
  onCancel,
}: {
  kept: KeptSale;
  source: KeptSalesSource;
  onDone: () => void;
  onCancel: () => void;
}) {
  const [reason, setReason] = useState("");
  const [problem, setProblem] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const submit = () => {
    if (busy) return;
    const broken = reasonProblem(reason);
    setProblem(broken);
    if (broken) return;
    setBusy(true);
    setError(null);
    source.settleConflict(kept.id, "discarded", reason.trim()).then(onDone, (failure: unknown) => {
      setBusy(false);
      setError(errorText(failure, KEPT_TEXT.discardFailed));
    });
  };
  return (
    <FormDialog
      title={KEPT_TEXT.discardTitle}
      description={KEPT_TEXT.discardIntro}
      submitLabel={KEPT_TEXT.discardConfirm}
      onSubmit={submit}
      onCancel={onCancel}
      busy={busy}
      error={error}
    >
      <Field
        label={KEPT_TEXT.reason}
        required
        value={reason}
        error={problem ?? undefined}
        onChange={(event) => setReason(event.target.value)}
      />
    </FormDialog>
  );
}
