// The cash cut of one session: the detail view shows it and the printout is
// the same report.
import type { CashSessionDetail } from "../../core/records/cash";
import { Badge, cx } from "../../kit";
import { cashDateTime, movementTitle, shortSessionId, signedMovementAmount } from "./cashFormat";
import { cashCutRows, type CashRow } from "./cashReport";

export interface CashCutReportProps {
  session: CashSessionDetail;
  organizationName: string;
  currency: string;
  /** Heading level of the report's title inside the page. */
  headingLevel?: 2 | 3;
}

export function CashRows({ rows, className }: { rows: readonly CashRow[]; className?: string }) {
  return (
    <dl className={cx("vk-cash-rows", className)}>
      {rows.map((row) => (
        <div key={row.label} className="vk-cash-rows__row" data-difference={row.mark}>
          <dt>{row.label}</dt>
          <dd>{row.tone ? <Badge tone={row.tone}>{row.value}</Badge> : row.value}</dd>
        </div>
      ))}
    </dl>
  );
}

export function CashCutReport({ session, organizationName, currency, headingLevel = 3 }: CashCutReportProps) {
  const Title = `h${headingLevel}` as const;
  const Section = `h${headingLevel + 1}` as "h3" | "h4";
  return (
    <article className="vk-cash-cut">
      <header className="vk-cash-cut__header">
        <p className="vk-cash-cut__org">{organizationName}</p>
        <p className="vk-cash-cut__place">{`${session.branchName} · ${session.registerName}`}</p>
        <Title className="vk-cash-cut__title">{`Corte de caja · ${shortSessionId(session.id)}`}</Title>
      </header>
      <CashRows rows={cashCutRows(session, currency)} className="vk-cash-cut__rows" />
      <Section className="vk-cash-cut__section">Movimientos</Section>
      {session.movements.length === 0 ? (
        <p className="vk-cash-cut__empty">Sin movimientos.</p>
      ) : (
        <ul className="vk-cash-cut__movements">
          {session.movements.map((movement) => (
            <li key={movement.id} className="vk-cash-cut__movement">
              <div className="vk-cash-cut__movement-text">
                <strong>{movementTitle(movement)}</strong>
                <span className="vk-cash-cut__meta">{`${cashDateTime(movement.createdAt)} · ${movement.performedByName}`}</span>
                {movement.note ? <span className="vk-cash-cut__note">{movement.note}</span> : null}
              </div>
              <span className={cx("vk-cash-cut__amount", movement.direction === "out" && "vk-cash-cut__amount--out")}>
                {signedMovementAmount(movement, currency)}
              </span>
            </li>
          ))}
        </ul>
      )}
      {session.openingNote ? (
        <p className="vk-cash-cut__closing-note">
          <strong>Nota de apertura:</strong> {session.openingNote}
        </p>
      ) : null}
      {session.closingNote ? (
        <p className="vk-cash-cut__closing-note">
          <strong>Nota de cierre:</strong> {session.closingNote}
        </p>
      ) : null}
    </article>
  );
}
