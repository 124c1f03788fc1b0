import "../../kit/testSupport";
import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { parseLabelTemplate, type LabelTemplate } from "../../core/records/labels";
import { presetInput, PRESETS, type TemplatePreset } from "./labelRules";
import { TemplateEditor } from "./TemplateEditor";

const template = parseLabelTemplate({ id: "t1", ...presetInput(PRESETS[0] as TemplatePreset), name: "Anaquel", status: "active" });

function changed(label: string, value: string): LabelTemplate {
  const onChange = vi.fn();
  render(<TemplateEditor form={template} onChange={onChange} busy={false} error={null} onSave={vi.fn()} onCancel={vi.fn()} />);
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
  expect(onChange).toHaveBeenCalledTimes(1);
  return onChange.mock.calls[0]?.[0] as LabelTemplate;
}

describe("the template editor", () => {
  it.each([
    ["Ancho (mm)", "58", { widthMm: 58 }],
    ["Alto del barcode (mm)", "", { barcodeHeightMm: Number.NaN }],
    ["Orientación", "portrait", { orientation: "portrait" }],
    ["Simbología predeterminada", "ean13", { defaultSymbology: "ean13" }],
  ])("%s «%s» changes the template", (label, value, expected) => {
    const next = changed(label, value);
    expect(next).toEqual({ ...template, ...expected });
  });

  it.each([
    ["Tamaño del precio (pt)", "40", { priceFontSizePt: 36 }],
    ["Tamaño del precio (pt)", "3", { priceFontSizePt: 8 }],
    ["Tamaño del precio (pt)", "", { priceFontSizePt: 8 }],
    ["Tamaño del precio (pt)", "12.6", { priceFontSizePt: 13 }],
    ["Líneas máximas del nombre", "2", { productNameMaxLines: 2 }],
    ["Alineación", "right", { alignment: "right" }],
  ])("%s «%s» changes only that setting of the layout", (label, value, expected) => {
    const next = changed(label, value);
    expect(next).toEqual({ ...template, config: { ...template.config, ...expected } });
  });

  it("a visible field's box turns that field on or off and keeps the others", () => {
    const onChange = vi.fn();
    render(<TemplateEditor form={template} onChange={onChange} busy={false} error={null} onSave={vi.fn()} onCancel={vi.fn()} />);
    fireEvent.click(screen.getByLabelText("Marca"));
    expect(onChange).toHaveBeenCalledWith({ ...template, config: { ...template.config, showBrand: !template.config.showBrand } });
  });
});
