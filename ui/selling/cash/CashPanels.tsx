// The cards of the cash screen: the register's status with its actions, the
// current shift's summary and the history of sessions.
import { ArrowDownToLine, ArrowUpFromLine, Lock, LockOpen } from "lucide-react";
import type { CashSession } from "../../core/records/cash";
import { Badge, Button, Card, EmptyState, Table, type TableColumn } from "../../kit";
import { cashDateTime, cashMoney, statusLabel } from "./cashFormat";
import { historyLine, shiftSummaryRows } from "./cashReport";
import { CashRows } from "./CashCutReport";
import type { CashCapabilities } from "./capabilities";

export interface CashStatusCardProps {
  registerName: string;
  session: CashSession | null;
  currency: string;
  can: CashCapabilities;
  busy: boolean;
  onOpen: () => void;
  onMovement: (type: "manual_in" | "manual_out") => void;
  onClose: () => void;
}

export function CashStatusCard({ registerName, session, currency, can, busy, onOpen, onMovement, onClose }: CashStatusCardProps) {
  const actions = [
    !session && can.open ? (
      <Button key="open" variant="primary" icon={<LockOpen />} disabled={busy} onClick={onOpen}>
        Abrir caja
      </Button>
    ) : null,
    session && can.move ? (
      <Button key="in" icon={<ArrowDownToLine />} disabled={busy} onClick={() => onMovement("manual_in")}>
        Entrada
      </Button>
    ) : null,
    session && can.move ? (
      <Button key="out" icon={<ArrowUpFromLine />} disabled={busy} onClick={() => onMovement("manual_out")}>
        Salida
      </Button>
    ) : null,
    session && can.close ? (
      <Button key="close" variant="primary" icon={<Lock />} disabled={busy} onClick={onClose}>
        Cerrar caja
      </Button>
    ) : null,
  ].filter((action) => action !== null);
  return (
    <Card
      title={registerName}
      actions={
        <Badge tone={session ? "success" : "neutral"} dot>
          {session ? statusLabel(session) : "Cerrada"}
        </Badge>
      }
      footer={actions.length > 0 ? actions : undefined}
      className="vk-cash__status"
    >
      {session ? (
        <CashRows
          rows={[
            { label: "Apertura", value: cashDateTime(session.openedAt) },
            { label: "Abrió", value: session.openedByName },
            { label: "Fondo inicial", value: cashMoney(session.openingAmount, currency) },
          ]}
        />
      ) : (
        <EmptyState title="Caja cerrada" headingLevel={3}>
          Abre un turno antes de completar ventas.
        </EmptyState>
      )}
    </Card>
  );
}

export function ShiftSummaryCard({ session, currency }: { session: CashSession | null; currency: string }) {
  return (
    <Card title="Resumen" description="Turno actual" className="vk-cash__summary">
      {session ? (
        <CashRows rows={shiftSummaryRows(session.summary, currency)} className="vk-cash-rows--two" />
      ) : (
        <p className="vk-cash__muted">El resumen aparecerá al abrir la caja.</p>
      )}
    </Card>
  );
}

export interface CashHistoryProps {
  registerName: string;
  sessions: readonly CashSession[];
  currency: string;
  hasMore: boolean;
  busy: boolean;
  onSelect: (session: CashSession) => void;
  onLoadMore: () => void;
}

export function CashHistory({ registerName, sessions, currency, hasMore, busy, onSelect, onLoadMore }: CashHistoryProps) {
  const columns: TableColumn<CashSession>[] = [
    { key: "opened", header: "Apertura", cell: (session) => historyLine(session, currency).opened },
    { key: "by", header: "Abrió", cell: (session) => historyLine(session, currency).openedBy },
    { key: "state", header: "Estado", cell: (session) => historyLine(session, currency).state },
    { key: "opening", header: "Fondo inicial", numeric: true, cell: (session) => historyLine(session, currency).openingAmount },
    { key: "outcome", header: "Resultado", numeric: true, cell: (session) => historyLine(session, currency).outcome },
  ];
  return (
    <Card
      title="Historial"
      description={`Sesiones de ${registerName}`}
      flush={sessions.length > 0}
      className="vk-cash__history"
      footer={
        hasMore ? (
          <Button disabled={busy} onClick={onLoadMore}>
            Cargar más
          </Button>
        ) : undefined
      }
    >
      {sessions.length === 0 ? (
        <EmptyState title="Sin historial" headingLevel={3}>
          Las aperturas y cierres aparecerán aquí.
        </EmptyState>
      ) : (
        <Table
          caption="Sesiones de caja"
          captionHidden
          density="compact"
          columns={columns}
          rows={sessions}
          rowKey={(session) => session.id}
          onRowActivate={busy ? undefined : onSelect}
        />
      )}
    </Card>
  );
}
