// "Importar / Exportar": the catalog's spreadsheet export and the two-step
// import — analyse a file, review every row, confirm, read the report.
import { Download, Upload } from "lucide-react";
import { useRef, useState, type ChangeEvent } from "react";
import { serviceErrorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { acceptAttribute, pickedFileProblem, saveFile } from "../../core/files/fileTransfer";
import type { Warehouse } from "../../core/records/masterData";
import { parseImportAnalysis, parseImportResult, type ImportAnalysis, type ImportResult } from "../../core/records/productImport";
import { AlertLine, Button, Card, ErrorLine, Select } from "../../kit";
import type { CatalogApi } from "./catalogLoad";
import { exportFileName, IMPORT_FILE_RULE } from "./catalogFiles";
import {
  canConfirm,
  isVeskarFile,
  reportLine,
  reportTitle,
  reviewBody,
  suggestionText,
  departmentKey,
  type Overrides,
  type RowOverride,
} from "./importReview";
import { ReviewTable } from "./ReviewTable";

export interface ImportViewProps {
  api: CatalogApi;
  organizationId: string;
  warehouses: readonly Warehouse[];
  canManage: boolean;
  onBack: () => void;
  /** The catalog changed: the list reloads. */
  onImported: () => void;
}

type Busy = "analysing" | "importing" | "exporting" | null;

const BUSY_TEXT: Record<Exclude<Busy, null>, string> = {
  analysing: "VESKAR está analizando el archivo…",
  importing: "VESKAR está importando. Espera el resultado antes de intentar de nuevo.",
  exporting: "VESKAR está preparando el archivo…",
};
const FAILED = "No se pudo completar la operación.";

const defaultWarehouse = (warehouses: readonly Warehouse[]) => (warehouses.find((one) => one.isDefault) ?? warehouses[0])?.id ?? "";

export function ImportView({ api, organizationId, warehouses, canManage, onBack, onImported }: ImportViewProps) {
  const guard = useActionGuard();
  const [busy, setBusy] = useState<Busy>(null);
  const [error, setError] = useState<string | null>(null);
  const [exported, setExported] = useState(false);
  const [file, setFile] = useState<File | null>(null);
  const [analysis, setAnalysis] = useState<ImportAnalysis | null>(null);
  const [overrides, setOverrides] = useState<Overrides>({});
  const [categories, setCategories] = useState<ReadonlySet<string>>(new Set());
  const [warehouseId, setWarehouseId] = useState(() => defaultWarehouse(warehouses));
  const [result, setResult] = useState<ImportResult | null>(null);
  const input = useRef<HTMLInputElement>(null);

  const run = (kind: Exclude<Busy, null>, work: () => Promise<void>) =>
    guard.run(async () => {
      setBusy(kind);
      setError(null);
      try {
        await work();
      } catch (reason) {
        setError(serviceErrorText(reason, FAILED));
      } finally {
        setBusy(null);
      }
    });

  const reset = () => {
    setFile(null);
    setAnalysis(null);
    setOverrides({});
    setCategories(new Set());
    setResult(null);
    setError(null);
    if (input.current) input.current.value = "";
  };

  const exportCatalog = () =>
    run("exporting", async () => {
      setExported(false);
      const content = await api.exportProducts(organizationId);
      saveFile(content, exportFileName(new Date()));
      setExported(true);
    });

  const pick = (event: ChangeEvent<HTMLInputElement>) => {
    const picked = event.target.files?.[0];
    if (!picked || guard.busy) return;
    reset();
    const problem = pickedFileProblem(picked, IMPORT_FILE_RULE);
    if (problem) {
      setError(problem);
      return;
    }
    setFile(picked);
    void run("analysing", async () => {
      const found = parseImportAnalysis(await api.analyzeProductImport(organizationId, picked));
      setAnalysis(found);
      setWarehouseId((current) => current || defaultWarehouse(warehouses));
    });
  };

  const confirm = () => {
    if (!analysis || !file) return;
    void run("importing", async () => {
      const body = reviewBody(analysis, overrides, categories, warehouseId || null);
      const done = parseImportResult(
        await api.confirmProductImport(organizationId, file, body.sourceImportId, body.warehouseId, body.rows),
      );
      setAnalysis(null);
      setResult(done);
      onImported();
    });
  };

  const setOverride = (sourceRow: number, override: RowOverride) => setOverrides((current) => ({ ...current, [sourceRow]: override }));
  const chooseCategory = (value: string, useAsCategory: boolean) =>
    setCategories((current) => {
      const next = new Set(current);
      if (useAsCategory) next.add(departmentKey(value));
      else next.delete(departmentKey(value));
      return next;
    });

  return (
    <div className="vk-screen vk-screen--stack vk-catalog vk-catalog--import">
      <header className="vk-heading-block vk-heading-block--bar">
        <div>
          <p className="vk-heading-block__eyebrow">Catálogo</p>
          <h1 className="vk-heading-block__title">Importar / Exportar</h1>
          <p className="vk-heading-block__text">Revisa cada registro antes de modificar tu catálogo.</p>
        </div>
        <Button variant="ghost" onClick={onBack} disabled={busy === "importing"}>
          ← Productos
        </Button>
      </header>

      <Card>
        <div className="vk-catalog__actions vk-catalog__actions--start">
          <Button
            icon={<Download />}
            busy={busy === "exporting"}
            disabled={busy !== null && busy !== "exporting"}
            onClick={() => void exportCatalog()}
          >
            Exportar catálogo XLSX
          </Button>
          {canManage ? (
            <>
              <input
                ref={input}
                className="vk-visually-hidden"
                type="file"
                aria-label="Archivo para importar"
                tabIndex={-1}
                accept={acceptAttribute(IMPORT_FILE_RULE)}
                disabled={busy !== null}
                onChange={pick}
              />
              <Button variant="primary" icon={<Upload />} disabled={busy !== null} onClick={() => input.current?.click()}>
                Subir Excel, CSV o TSV
              </Button>
            </>
          ) : null}
          {file ? <span className="vk-catalog__muted">{file.name}</span> : null}
        </div>
        {busy ? (
          <p className="vk-catalog__muted" role="status">
            {BUSY_TEXT[busy]}
          </p>
        ) : null}
        {exported && busy === null ? <AlertLine tone="success">Archivo exportado correctamente ✓</AlertLine> : null}
        <ErrorLine message={error} />
      </Card>

      {analysis ? (
        <>
          <Card title="Resumen del archivo" description={`Origen: ${analysis.sourceSystem}`}>
            <dl className="vk-catalog__summary">
              {(
                [
                  ["Filas", analysis.summary.read],
                  ["Productos propuestos", analysis.summary.proposedProducts],
                  ["Combinaciones", analysis.summary.proposedVariants],
                  ["Listos", analysis.summary.ready],
                  ["Revisar", analysis.summary.review],
                  ["Conflictos", analysis.summary.conflicts],
                  ["Faltantes", analysis.summary.missing],
                ] as const
              ).map(([label, value]) => (
                <div key={label}>
                  <dt>{label}</dt>
                  <dd>{value}</dd>
                </div>
              ))}
            </dl>
            <p className="vk-catalog__muted">
              Las sugerencias de agrupación son deterministas. Si una fila contiene varias tallas, distribuye manualmente la existencia
              total o elige producto simple, pendiente o excluir.
            </p>
          </Card>
          <Card title="Revisa los departamentos de origen">
            <p className="vk-catalog__muted">
              {isVeskarFile(analysis)
                ? "Se conservarán las categorías explícitas del archivo VESKAR."
                : "Confirma sólo los que quieras usar como categorías. Las posibles colecciones se crean y asignan después de importar."}
            </p>
            <ul className="vk-catalog__suggestions">
              {analysis.departmentSuggestions.map((suggestion) => (
                <li key={suggestion.sourceValue} className="vk-catalog__line">
                  <span>{suggestionText(suggestion)}</span>
                  {isVeskarFile(analysis) ? null : (
                    <Select
                      label={`Uso de ${suggestion.sourceValue}`}
                      labelHidden
                      value={categories.has(departmentKey(suggestion.sourceValue)) ? "category" : "none"}
                      options={[
                        { value: "none", label: "Sin asignar" },
                        { value: "category", label: "Crear o usar categoría" },
                      ]}
                      onChange={(event) => chooseCategory(suggestion.sourceValue, event.target.value === "category")}
                    />
                  )}
                </li>
              ))}
            </ul>
            <p className="vk-catalog__muted">La importación no crea ni asigna colecciones automáticamente.</p>
          </Card>
          <ReviewTable rows={analysis.rows} overrides={overrides} onOverride={setOverride} disabled={busy !== null} />
          <Card>
            <div className="vk-catalog__actions vk-catalog__actions--start">
              <Select
                label="Almacén para stock inicial"
                value={warehouseId}
                placeholder="Sin almacén"
                options={warehouses.map((one) => ({ value: one.id, label: one.name }))}
                onChange={(event) => setWarehouseId(event.target.value)}
              />
              <Button
                variant="primary"
                busy={busy === "importing"}
                disabled={busy !== null || !canConfirm(analysis.rows, overrides)}
                onClick={confirm}
              >
                {busy === "importing" ? "Importando…" : "Confirmar e importar listos"}
              </Button>
            </div>
          </Card>
        </>
      ) : null}

      {result ? (
        <Card title={reportTitle(result)}>
          <p>{reportLine(result)}</p>
          <ul className="vk-catalog__report">
            {result.conflicts.map((text, index) => (
              <li key={`c${index}`}>{`Conflicto: ${text}`}</li>
            ))}
            {result.warnings.map((text, index) => (
              <li key={`w${index}`}>{`Aviso: ${text}`}</li>
            ))}
          </ul>
          <div className="vk-catalog__actions vk-catalog__actions--start">
            <Button variant="primary" onClick={onBack}>
              Ver productos
            </Button>
            <Button onClick={reset}>Importar otro archivo</Button>
          </div>
        </Card>
      ) : null}
    </div>
  );
}
