import "../../kit/testSupport";
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { labelVariant } from "./labelFixtures";
import { presetInput, PRESETS, type TemplatePreset } from "./labelRules";
import type { LabelsApi } from "./labelsLoad";
import { LabelsScreen } from "./LabelsScreen";

const template = { id: "t1", ...presetInput(PRESETS[0] as TemplatePreset), name: "Anaquel estándar", status: "active" };
const ean = {
  id: "c1",
  codeType: "ean",
  code: "4006381333931",
  isPrimary: true,
  label: null,
  presentationId: null,
  presentationName: null,
  factorToBase: null,
};

function fakeApi() {
  return {
    listLabelTemplates: vi.fn(async () => [template]),
    listPriceLists: vi.fn(async () => [{ id: "l", organizationId: "o", name: "Menudeo", code: "M", isDefault: true, status: "active" }]),
    listLabelVariants: vi.fn(async () => ({ data: [labelVariant(1, [ean]), labelVariant(2)], nextCursor: null })),
    generateInternalCode: vi.fn(async () => ({
      code: {
        id: "c9",
        codeType: "internal",
        code: "VSK-000001",
        isPrimary: true,
        label: null,
        presentationId: null,
        presentationName: null,
        factorToBase: null,
      },
    })),
    createLabelTemplate: vi.fn(),
    updateLabelTemplate: vi.fn(),
    listHardwareDevices: vi.fn(async () => []),
  };
}

describe("the labels screen", () => {
  it("queues two products, clamps the copies and gives the one without a code an internal Code 128", async () => {
    const api = fakeApi();
    const can = { manageProducts: true, manageTemplates: true };
    render(
      <LabelsScreen
        apiClient={api as unknown as LabelsApi}
        organizationId="o"
        currency="MXN"
        branchId="b"
        can={can}
        hardwareBridge={null}
      />,
    );
    await userEvent.click(await screen.findByRole("button", { name: "Añadir Producto 1" }));
    await userEvent.click(screen.getByRole("button", { name: "Añadir Producto 2" }));
    expect((screen.getByRole("button", { name: "Añadir Producto 1" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("2 productos o tallas · 2 etiquetas")).toBeTruthy();
    expect(screen.getByText("Esta variante no tiene un código imprimible.")).toBeTruthy();
    expect(screen.getByRole("img", { name: "Código de barras 4006381333931" })).toBeTruthy();

    const second = screen.getByRole("listitem", { name: "Producto 2" });
    await userEvent.click(within(second).getByRole("button", { name: "Generar código interno" }));
    await waitFor(() => expect(screen.getByRole("img", { name: "Código de barras VSK-000001" })).toBeTruthy());
    expect((within(second).getByLabelText("Simbología") as HTMLSelectElement).value).toBe("code128");

    // Typed in one go: a value above 500 counts as 500.
    fireEvent.change(within(second).getByLabelText("Cantidad"), { target: { value: "900" } });
    expect(screen.getByText("2 productos o tallas · 501 etiquetas")).toBeTruthy();
    expect(document.querySelectorAll("#label-sheet > article")).toHaveLength(501);
    expect((screen.getByRole("button", { name: "Imprimir · 501" }) as HTMLButtonElement).disabled).toBe(false);
    expect(api.listLabelVariants).toHaveBeenCalledWith("o", { priceListId: "l", search: "", limit: 20 });
  }, 60000);
});
