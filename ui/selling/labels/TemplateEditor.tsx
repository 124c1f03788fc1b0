// "Editar plantilla": sizes, symbology, the price size, alignment and which
// fields show. A declarative layout only: no markup is ever stored.
import type { LabelConfig, LabelTemplate, Symbology } from "../../core/records/labels";
import { Field, FormDialog, Select } from "../../kit";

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

export function TemplateEditor({ form, onChange, busy, error, onSave, onCancel }: TemplateEditorProps) {
  const config = form.config;
  const setConfig = (change: Partial<LabelConfig>) => onChange({ ...form, config: { ...config, ...change } });
  const number = (text: string) => (text.trim() === "" ? Number.NaN : Number(text));
  // The sizes in millimetres: a blank field reads as no number, which the save refuses.
  const millimetres = (label: string, key: "widthMm" | "heightMm" | "barcodeHeightMm", min: number, max: number) => (
    <Field
      label={label}
      type="number"
      min={String(min)}
      max={String(max)}
      value={String(form[key])}
      onChange={(e) => onChange({ ...form, [key]: number(e.target.value) })}
    />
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
      <Select
        label="Orientación"
        value={form.orientation}
        onChange={(event) => onChange({ ...form, orientation: event.target.value === "portrait" ? "portrait" : "landscape" })}
        options={[
          { value: "landscape", label: "Horizontal" },
          { value: "portrait", label: "Vertical" },
        ]}
      />
      {millimetres("Ancho (mm)", "widthMm", 20, 200)}
      {millimetres("Alto (mm)", "heightMm", 15, 200)}
      <Select
        label="Simbología predeterminada"
        value={form.defaultSymbology}
        onChange={(event) => onChange({ ...form, defaultSymbology: event.target.value as Symbology })}
        options={[
          { value: "auto", label: "Automática segura" },
          { value: "code128", label: "Código de barras estándar" },
          { value: "ean13", label: "EAN-13" },
          { value: "upca", label: "UPC-A" },
        ]}
      />
      {millimetres("Alto del barcode (mm)", "barcodeHeightMm", 5, 80)}
      <Field
        label="Texto fijo opcional"
        maxLength={120}
        value={config.customText ?? ""}
        onChange={(e) => setConfig({ customText: e.target.value })}
      />
      <Field
        label="Tamaño del precio (pt)"
        type="number"
        min="8"
        max="36"
        value={String(config.priceFontSizePt)}
        onChange={(e) => setConfig({ priceFontSizePt: Math.min(36, Math.max(8, Math.round(number(e.target.value) || 8))) })}
      />
      <Select
        label="Alineación"
        value={config.alignment}
        onChange={(event) => setConfig({ alignment: event.target.value as LabelConfig["alignment"] })}
        options={[
          { value: "left", label: "Izquierda" },
          { value: "center", label: "Centro" },
          { value: "right", label: "Derecha" },
        ]}
      />
      <Select
        label="Líneas máximas del nombre"
        value={String(config.productNameMaxLines)}
        onChange={(event) => setConfig({ productNameMaxLines: Number(event.target.value) as 1 | 2 | 3 })}
        options={["1", "2", "3"].map((n) => ({ value: n, label: n }))}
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
