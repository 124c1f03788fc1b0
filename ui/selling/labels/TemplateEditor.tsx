// "Editar plantilla": sizes, symbology, the price size, alignment and which
// fields show. A declarative layout only: no markup is ever stored.
import type { LabelConfig, LabelTemplate, Symbology } from "../../core/records/labels";
import { Field, FormDialog } from "../../kit";
import { ChoiceField, RangeField } from "./templateFields";

export interface TemplateEditorProps {
  form: LabelTemplate;
  onChange: (form: LabelTemplate) => void;
  busy: boolean;
  error: string | null;
  onSave: () => void;
  onCancel: () => void;
}

const FIELDS: ReadonlyArray<[keyof LabelConfig, string]> = [
  ["showProductName", "Producto"],
  ["showVariant", "Variante"],
  ["showOptions", "Opciones"],
  ["showBrand", "Marca"],
  ["showPrice", "Precio"],
  ["showHumanReadableCode", "Código legible"],
  ["showLogo", "Logo disponible"],
];

const ORIENTATIONS = [
  { value: "landscape", label: "Horizontal" },
  { value: "portrait", label: "Vertical" },
] as const;
const SYMBOLOGIES: readonly { value: Symbology; label: string }[] = [
  { value: "auto", label: "Automática segura" },
  { value: "code128", label: "Código de barras estándar" },
  { value: "ean13", label: "EAN-13" },
  { value: "upca", label: "UPC-A" },
];
const ALIGNMENTS: readonly { value: LabelConfig["alignment"]; label: string }[] = [
  { value: "left", label: "Izquierda" },
  { value: "center", label: "Centro" },
  { value: "right", label: "Derecha" },
];
const NAME_LINES = ["1", "2", "3"].map((n) => ({ value: n, label: n }));
/** The price's size in points, whole and within what a label can hold; no number reads as the smallest. */
const priceSize = (value: number) => Math.min(36, Math.max(8, Math.round(value || 8)));

export function TemplateEditor({ form, onChange, busy, error, onSave, onCancel }: TemplateEditorProps) {
  const config = form.config;
  const setConfig = (change: Partial<LabelConfig>) => onChange({ ...form, config: { ...config, ...change } });
  // The sizes in millimetres: a blank field reads as no number, which the save refuses.
  const millimetres = (label: string, key: "widthMm" | "heightMm" | "barcodeHeightMm", min: number, max: number) => (
    <RangeField label={label} min={min} max={max} value={form[key]} onValue={(value) => onChange({ ...form, [key]: value })} />
  );
  return (
    <FormDialog
      title="Editar plantilla"
      description="Editor limitado y seguro: no guarda HTML ni lógica ejecutable."
      submitLabel={busy ? "Guardando…" : "Guardar plantilla"}
      busy={busy}
      error={error}
      onSubmit={onSave}
      onCancel={onCancel}
      formClassName="vk-labels-editor"
    >
      <Field label="Nombre" maxLength={120} value={form.name} onChange={(event) => onChange({ ...form, name: event.target.value })} />
      <ChoiceField
        label="Orientación"
        value={form.orientation}
        options={ORIENTATIONS}
        onPick={(value) => onChange({ ...form, orientation: value === "portrait" ? "portrait" : "landscape" })}
      />
      {millimetres("Ancho (mm)", "widthMm", 20, 200)}
      {millimetres("Alto (mm)", "heightMm", 15, 200)}
      <ChoiceField
        label="Simbología predeterminada"
        value={form.defaultSymbology}
        options={SYMBOLOGIES}
        onPick={(value) => onChange({ ...form, defaultSymbology: value as Symbology })}
      />
      {millimetres("Alto del barcode (mm)", "barcodeHeightMm", 5, 80)}
      <Field
        label="Texto fijo opcional"
        maxLength={120}
        value={config.customText ?? ""}
        onChange={(e) => setConfig({ customText: e.target.value })}
      />
      <RangeField
        label="Tamaño del precio (pt)"
        min={8}
        max={36}
        value={config.priceFontSizePt}
        onValue={(value) => setConfig({ priceFontSizePt: priceSize(value) })}
      />
      <ChoiceField
        label="Alineación"
        value={config.alignment}
        options={ALIGNMENTS}
        onPick={(value) => setConfig({ alignment: value as LabelConfig["alignment"] })}
      />
      <ChoiceField
        label="Líneas máximas del nombre"
        value={String(config.productNameMaxLines)}
        options={NAME_LINES}
        onPick={(value) => setConfig({ productNameMaxLines: Number(value) as 1 | 2 | 3 })}
      />
      <fieldset className="vk-labels-editor__fields">
        <legend>Campos visibles</legend>
        {FIELDS.map(([key, label]) => (
          <label key={key} className="vk-labels-editor__check">
            <input type="checkbox" checked={config[key] === true} onChange={(event) => setConfig({ [key]: event.target.checked })} />
            <span>{label}</span>
          </label>
        ))}
      </fieldset>
    </FormDialog>
  );
}
