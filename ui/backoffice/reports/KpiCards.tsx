// Indicator cards: label, value, the comparison basis and the change.
import type { ReportKpi } from "../../core/records/reports";
import { formatValue, kpiNote } from "./reportFormat";

export function KpiCards({
  kpis,
  currency,
  timezone,
  featured = false,
}: {
  kpis: readonly ReportKpi[];
  currency: string;
  timezone: string;
  featured?: boolean;
}) {
  return (
    <ul className="vk-report-kpis">
      {kpis.map((kpi, i) => {
        const note = kpiNote(kpi, currency, timezone);
        return (
          <li key={kpi.key} className={featured && i === 0 ? "vk-report-kpi vk-report-kpi--featured" : "vk-report-kpi"} data-kpi={kpi.key}>
            <span className="vk-report-kpi__label">{kpi.label}</span>
            <strong className="vk-report-kpi__value">{formatValue(kpi.value, kpi.format, currency, timezone)}</strong>
            <span className="vk-report-kpi__basis">{note.basis}</span>
            {note.change ? (
              <span className={`vk-report-kpi__change vk-report-kpi__change--${note.change.tone}`}>{note.change.text}</span>
            ) : null}
          </li>
        );
      })}
    </ul>
  );
}
