// "Etiquetas": find variants, queue them with copies, code and symbology,
// choose a template and a price list, preview the sheet and print it on the
// label printer or through the page's print dialog (one label per page).
import { useCallback, useEffect, useState } from "react";
import { errorText, serviceErrorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { deviceReference, type HardwareBridge } from "../../core/hardware/hardware";
import { printPage } from "../../core/printing/pagePrint";
import type { HardwareDevice } from "../../core/records/devices";
import { parseGeneratedCode, parseLabelTemplate, type LabelTemplate, type LabelVariant, type Symbology } from "../../core/records/labels";
import type { PriceList } from "../../core/records/masterData";
import { bestPrintableCode } from "../../core/records/printableCode";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { AlertLine, Button, EmptyState, Field, Select } from "../../kit";
import type { LabelCapabilities } from "./capabilities";
import { LabelSheet } from "./LabelSheet";
import {
  accessibleOutput,
  activePriceLists,
  addToQueue,
  canPrint,
  clampQuantity,
  codeOptionLabel,
  drawnSize,
  entryName,
  labelPrice,
  LIMIT_MESSAGE,
  MAX_LABELS,
  presetInput,
  PRESETS,
  printerLabels,
  queueSummary,
  refreshQueue,
  shownVariantName,
  SYMBOLOGY_OPTIONS,
  templateOptionLabel,
  templateProblem,
  templateUpdate,
  totalLabels,
  withGeneratedCode,
  type QueueEntry,
  type TemplatePreset,
} from "./labelRules";
import { labelPrinter, prepareLabels, searchVariants, variantsInList, type LabelsApi, type VariantPage } from "./labelsLoad";
import { TemplateEditor } from "./TemplateEditor";
import "./labels.css";

export const SEARCH_DELAY_MS = 300;

export interface LabelsScreenProps {
  apiClient: LabelsApi;
  organizationId: string;
  currency: string;
  branchId: string;
  can: LabelCapabilities;
  hardwareBridge: HardwareBridge | null;
}

export function LabelsScreen({ apiClient, organizationId, currency, branchId, can, hardwareBridge }: LabelsScreenProps) {
  const [templates, setTemplates] = useState<LabelTemplate[] | null>(null);
  const [priceLists, setPriceLists] = useState<PriceList[]>([]);
  const [templateId, setTemplateId] = useState("");
  const [priceListId, setPriceListId] = useState("");
  const [alert, setAlert] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [results, setResults] = useState<VariantPage | null>(null);
  const [queue, setQueue] = useState<QueueEntry[]>([]);
  const [printer, setPrinter] = useState<HardwareDevice | null>(null);
  const [editor, setEditor] = useState<LabelTemplate | null>(null);
  const [editorError, setEditorError] = useState<string | null>(null);
  const [presetsOpen, setPresetsOpen] = useState(false);
  const guard = useActionGuard();
  const busy = guard.busy;
  const latestSearch = useLatestRequest<VariantPage>();
  const query = useDebouncedValue(search, SEARCH_DELAY_MS);

  useEffect(() => {
    let live = true;
    prepareLabels(apiClient, organizationId).then(
      (found) => {
        if (!live) return;
        const lists = activePriceLists(found.priceLists);
        setTemplates(found.templates);
        setPriceLists(lists.lists);
        setTemplateId(found.templates.find((template) => template.status === "active")?.id ?? "");
        setPriceListId(lists.chosen?.id ?? "");
      },
      () => live && setAlert("No fue posible preparar Etiquetas."),
    );
    void labelPrinter(apiClient, organizationId, branchId).then((found) => live && setPrinter(found));
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, branchId]);

  useEffect(() => {
    if (!priceListId) return;
    void latestSearch(
      () => searchVariants(apiClient, organizationId, priceListId, query),
      setResults,
      () => setAlert("No fue posible buscar productos o tallas."),
    );
  }, [apiClient, organizationId, priceListId, query, latestSearch]);

  const loadMore = () =>
    guard.run(async () => {
      if (!results?.nextCursor) return;
      try {
        const next = await searchVariants(apiClient, organizationId, priceListId, query, results.nextCursor);
        setResults({ rows: [...results.rows, ...next.rows], nextCursor: next.nextCursor });
      } catch {
        setAlert("No fue posible buscar productos o tallas.");
      }
    });

  const changePriceList = (id: string) =>
    guard.run(async () => {
      setPriceListId(id);
      if (queue.length === 0) return;
      try {
        const rows = await variantsInList(
          apiClient,
          organizationId,
          id,
          queue.map((entry) => entry.variant.variantId),
        );
        setQueue((current) => refreshQueue(current, rows));
      } catch {
        setAlert("No fue posible cambiar el precio de la cola.");
      }
    });

  const updateEntry = useCallback((variantId: string, change: (entry: QueueEntry) => QueueEntry) => {
    setQueue((current) => current.map((entry) => (entry.variant.variantId === variantId ? change(entry) : entry)));
  }, []);

  const generateCode = (entry: QueueEntry) =>
    guard.run(async () => {
      try {
        const code = parseGeneratedCode(await apiClient.generateInternalCode(organizationId, entry.variant.variantId));
        updateEntry(entry.variant.variantId, (current) => withGeneratedCode(current, code));
        setResults((current) =>
          current
            ? {
                ...current,
                rows: current.rows.map((row) =>
                  row.variantId === entry.variant.variantId ? { ...row, codes: [...row.codes, code] } : row,
                ),
              }
            : current,
        );
      } catch {
        setAlert("No fue posible generar el código interno.");
      }
    });

  const createPreset = (preset: TemplatePreset) =>
    guard.run(async () => {
      try {
        const created = parseLabelTemplate(await apiClient.createLabelTemplate(organizationId, presetInput(preset)));
        const found = await prepareLabels(apiClient, organizationId);
        setTemplates(found.templates);
        setTemplateId(created.id);
        setPresetsOpen(false);
      } catch {
        setAlert("No fue posible crear la plantilla.");
      }
    });

  const saveTemplate = () =>
    guard.run(async () => {
      if (!editor) return;
      const problem = templateProblem(editor);
      if (problem) {
        setEditorError(problem);
        return;
      }
      try {
        const saved = parseLabelTemplate(await apiClient.updateLabelTemplate(organizationId, editor.id, templateUpdate(editor)));
        setTemplates((current) => (current ?? []).map((template) => (template.id === saved.id ? saved : template)));
        setEditor(null);
      } catch (reason) {
        setEditorError(serviceErrorText(reason, "No fue posible actualizar la plantilla."));
      }
    });

  const active = (templates ?? []).filter((template) => template.status === "active");
  const template = active.find((candidate) => candidate.id === templateId) ?? null;
  const total = totalLabels(queue);

  const print = () =>
    guard.run(async () => {
      if (!template || !canPrint(queue, template)) return;
      setAlert(null);
      if (!printer || printer.driver === "browser_print" || !hardwareBridge) {
        await printPage("label-sheet", drawnSize(template));
        return;
      }
      try {
        const result = await hardwareBridge.printLabels(deviceReference(printer), printerLabels(queue, template), 1);
        if (!result.ok) setAlert(result.message);
      } catch (reason) {
        setAlert(errorText(reason, "No fue posible imprimir las etiquetas."));
      }
    });

  if (templates === null && alert === null) return <p role="status">Cargando plantillas y listas de precios…</p>;

  return (
    <div className="vk-screen vk-screen--stack vk-labels">
      <header>
        <p className="vk-labels__eyebrow">Impresión comercial</p>
        <h2>Etiquetas</h2>
      </header>
      {alert ? (
        <AlertLine tone="danger" title="Error">
          {alert}
        </AlertLine>
      ) : null}
      {templates !== null && priceLists.length === 0 ? (
        <EmptyState title="Falta una lista de precios">
          Crea y activa una lista de precios desde Productos antes de preparar etiquetas.
        </EmptyState>
      ) : templates !== null ? (
        <div className="vk-labels__steps">
          <section className="vk-labels__step" aria-labelledby="labels-step-1">
            <h3 id="labels-step-1">Selecciona productos</h3>
            <p className="vk-labels__muted">Busca por nombre, color, talla o código.</p>
            <Field
              label="Buscar productos o tallas"
              placeholder="Producto o código de barras…"
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            {results && results.rows.length === 0 ? <EmptyState title="Sin resultados">Prueba otro nombre o código.</EmptyState> : null}
            <ul className="vk-labels__results" aria-label="Resultados">
              {(results?.rows ?? []).map((row) => (
                <ResultRow
                  key={row.variantId}
                  row={row}
                  currency={currency}
                  queued={queue.some((entry) => entry.variant.variantId === row.variantId)}
                  onAdd={() => setQueue((current) => addToQueue(current, row))}
                />
              ))}
            </ul>
            {results?.nextCursor ? (
              <Button variant="ghost" disabled={busy} onClick={() => void loadMore()}>
                Cargar más
              </Button>
            ) : null}
          </section>
          <section className="vk-labels__step" aria-labelledby="labels-step-2">
            <h3 id="labels-step-2">Cola de impresión</h3>
            <p className="vk-labels__muted">{queueSummary(queue)}</p>
            {total > MAX_LABELS ? <AlertLine tone="warning">{LIMIT_MESSAGE}</AlertLine> : null}
            {queue.length === 0 ? (
              <EmptyState title="Cola vacía">Añade productos o tallas desde el buscador; indica la cantidad de etiquetas.</EmptyState>
            ) : (
              <ul className="vk-labels__queue">
                {queue.map((entry) => (
                  <QueueRow
                    key={entry.variant.variantId}
                    entry={entry}
                    busy={busy}
                    canGenerate={can.manageProducts}
                    onChange={(change) => updateEntry(entry.variant.variantId, change)}
                    onRemove={() => setQueue((current) => current.filter((other) => other.variant.variantId !== entry.variant.variantId))}
                    onGenerate={() => void generateCode(entry)}
                  />
                ))}
              </ul>
            )}
          </section>
          <section className="vk-labels__step" aria-labelledby="labels-step-3">
            <h3 id="labels-step-3">Configura</h3>
            <Select
              label="Plantilla"
              placeholder={active.length === 0 ? "Sin plantillas" : undefined}
              value={templateId}
              onChange={(event) => setTemplateId(event.target.value)}
              options={active.map((candidate) => ({ value: candidate.id, label: templateOptionLabel(candidate) }))}
            />
            <Select
              label="Lista de precios"
              value={priceListId}
              disabled={busy}
              onChange={(event) => void changePriceList(event.target.value)}
              options={priceLists.map((list) => ({ value: list.id, label: `${list.name}${list.isDefault ? " · predeterminada" : ""}` }))}
            />
            {can.manageTemplates ? (
              <div className="vk-labels__template-actions">
                <Button
                  variant="secondary"
                  disabled={!template || busy}
                  onClick={() => {
                    setEditorError(null);
                    setEditor(template);
                  }}
                >
                  Editar plantilla
                </Button>
                <Button variant="secondary" aria-expanded={presetsOpen} onClick={() => setPresetsOpen((open) => !open)}>
                  Crear plantilla
                </Button>
                {presetsOpen ? (
                  <ul className="vk-labels__presets" aria-label="Plantillas disponibles">
                    {PRESETS.map((preset) => (
                      <li key={preset.name}>
                        <Button
                          variant="ghost"
                          disabled={busy || (templates ?? []).some((existing) => existing.name === preset.name)}
                          onClick={() => void createPreset(preset)}
                        >
                          <span>{preset.name}</span>
                          <span className="vk-labels__muted">{`${preset.widthMm} × ${preset.heightMm} mm`}</span>
                        </Button>
                      </li>
                    ))}
                  </ul>
                ) : null}
              </div>
            ) : null}
          </section>
          <section className="vk-labels__step vk-labels__step--wide" aria-labelledby="labels-step-4">
            <h3 id="labels-step-4">Previsualiza</h3>
            <p className="vk-labels__muted">{accessibleOutput(queue)}</p>
            {template ? (
              <LabelSheet queue={queue} template={template} currency={currency} />
            ) : (
              <EmptyState title="Sin plantilla">Crea o selecciona una plantilla para ver la salida.</EmptyState>
            )}
            <Button disabled={!canPrint(queue, template) || busy} onClick={() => void print()}>
              {`Imprimir · ${total}`}
            </Button>
          </section>
        </div>
      ) : null}
      {editor ? (
        <TemplateEditor
          form={editor}
          onChange={setEditor}
          busy={busy}
          error={editorError}
          onSave={() => void saveTemplate()}
          onCancel={() => setEditor(null)}
        />
      ) : null}
    </div>
  );
}

function ResultRow({ row, currency, queued, onAdd }: { row: LabelVariant; currency: string; queued: boolean; onAdd: () => void }) {
  const best = bestPrintableCode(row.codes);
  return (
    <li className="vk-labels__result">
      <div>
        <strong>{row.productName}</strong>
        <span>{[shownVariantName(row), row.brandName].filter(Boolean).join(" · ")}</span>
        <span>{best ? best.code : "Sin código"}</span>
        <span>{labelPrice(row.price, currency)}</span>
      </div>
      <Button size="sm" disabled={queued} aria-label={`Añadir ${row.productName}`} onClick={onAdd}>
        Añadir
      </Button>
    </li>
  );
}

interface QueueRowProps {
  entry: QueueEntry;
  busy: boolean;
  canGenerate: boolean;
  onChange: (change: (entry: QueueEntry) => QueueEntry) => void;
  onRemove: () => void;
  onGenerate: () => void;
}

function QueueRow({ entry, busy, canGenerate, onChange, onRemove, onGenerate }: QueueRowProps) {
  const name = entryName(entry.variant);
  return (
    <li className="vk-labels__entry" aria-label={name}>
      <p className="vk-labels__entry-head">
        <strong>{entry.variant.productName}</strong>
        {shownVariantName(entry.variant) ? <span>{shownVariantName(entry.variant)}</span> : null}
      </p>
      <Field
        label="Cantidad"
        type="number"
        min="1"
        max="500"
        value={String(entry.quantity)}
        onChange={(event) => {
          const quantity = clampQuantity(event.target.value);
          onChange((current) => ({ ...current, quantity }));
        }}
      />
      <Select
        label="Código a imprimir"
        value={entry.codeId ?? ""}
        onChange={(event) => {
          const codeId = event.target.value || null;
          onChange((current) => ({ ...current, codeId }));
        }}
        options={[
          { value: "", label: "Sin código" },
          ...entry.variant.codes.map((code) => ({ value: code.id, label: codeOptionLabel(code) })),
        ]}
      />
      <Select
        label="Simbología"
        value={entry.symbology}
        onChange={(event) => {
          const symbology = event.target.value as Symbology;
          onChange((current) => ({ ...current, symbology }));
        }}
        options={SYMBOLOGY_OPTIONS}
      />
      {canGenerate ? (
        <Button variant="secondary" size="sm" disabled={busy} onClick={onGenerate}>
          Generar código interno
        </Button>
      ) : null}
      <Button variant="ghost" size="sm" onClick={onRemove}>
        Quitar de la cola
      </Button>
    </li>
  );
}
