// "Encontré <n> servicios": the proposed services for review, then the result.
import { Button, Field } from "../../kit";
import { canConfirmServices, resultCounts, resultTitle, type ServiceImportResult, type ServiceRowDraft } from "./serviceImport";

export interface ServiceImportSectionProps {
  fileName: string;
  rows: readonly ServiceRowDraft[];
  result: ServiceImportResult | null;
  busy: boolean;
  onChange: (index: number, row: ServiceRowDraft) => void;
  onConfirm: () => void;
  onViewServices: () => void;
}

const FIELDS: [keyof ServiceRowDraft & ("name" | "price" | "durationMinutes" | "category" | "description"), string][] = [
  ["name", "Nombre"],
  ["price", "Precio (sin especificar si vacío)"],
  ["durationMinutes", "Duración en minutos (sin especificar si vacío)"],
  ["category", "Categoría (opcional)"],
  ["description", "Descripción (opcional)"],
];

export function ServiceImportSection({ fileName, rows, result, busy, onChange, onConfirm, onViewServices }: ServiceImportSectionProps) {
  if (result)
    return (
      <section className="vk-assistant__import" aria-label={resultTitle(result)}>
        <h3>{resultTitle(result)}</h3>
        <p>{resultCounts(result)}</p>
        {result.errors.length + result.warnings.length > 0 ? (
          <ul>
            {result.errors.map((e, i) => (
              <li key={`e${i}`}>{e}</li>
            ))}
            {result.warnings.map((w, i) => (
              <li key={`w${i}`}>{w}</li>
            ))}
          </ul>
        ) : null}
        <Button size="sm" variant="primary" onClick={onViewServices}>
          Ver servicios
        </Button>
      </section>
    );
  const title = `Encontré ${rows.length} servicios`;
  return (
    <section className="vk-assistant__import" aria-label={title}>
      <h3>{title}</h3>
      {rows.map((row, i) => (
        <fieldset key={row.sourceRow} className="vk-assistant__service-row">
          <label className="vk-assistant__check">
            <input type="checkbox" checked={row.include} onChange={(e) => onChange(i, { ...row, include: e.target.checked })} />
            {`Incluir servicio ${i + 1}`}
          </label>
          {FIELDS.map(([key, label]) => (
            <Field
              key={key}
              label={label}
              value={row[key]}
              disabled={!row.include}
              onChange={(e) => onChange(i, { ...row, [key]: e.target.value })}
            />
          ))}
          <p className="vk-assistant__muted">
            {`Fuente: ${fileName} · `}
            {row.review ? "Interpretación para revisar" : "Lectura directa"}
          </p>
        </fieldset>
      ))}
      <Button size="sm" variant="primary" disabled={busy || !canConfirmServices(rows)} onClick={onConfirm}>
        Confirmar
      </Button>
    </section>
  );
}
