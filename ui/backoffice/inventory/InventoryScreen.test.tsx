import "../../kit/testSupport";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { inventoryCapabilities } from "./capabilities";
import { capabilityInputs } from "../../test/capabilityInputs";
import { inventoryRow, warehouseRecord, W1, W2 } from "./inventoryFixtures";
import { InventoryScreen } from "./InventoryScreen";
import { LOOKUP_TEXT } from "./inventoryRules";
import type { InventoryApi } from "./inventoryWrites";

const OTHER = "8b8b8b9c-0d1e-4f6a-9b7c-8d9e0f1a2b3c";

function fakeApi() {
  const rows = [
    inventoryRow(),
    inventoryRow({ warehouse: { ...inventoryRow().warehouse, id: W2, name: "Bodega Norte", code: "BOD-NTE" } }),
  ];
  const api = {
    listWarehouses: vi.fn(async () => [warehouseRecord(W1, "Bodega Centro", "BOD-CEN"), warehouseRecord(W2, "Bodega Norte", "BOD-NTE")]),
    listInventory: vi.fn(async (_org: string, filter: Record<string, unknown> = {}) => {
      if (filter.exactCode === "7501055300075") return { data: rows, nextCursor: null };
      if (filter.exactCode === "REPETIDO")
        return { data: [rows[0], inventoryRow({ variantId: OTHER, productName: "Otro" })], nextCursor: null };
      if (filter.exactCode !== undefined) return { data: [], nextCursor: null };
      return { data: rows, nextCursor: null };
    }),
  };
  return api;
}

function renderScreen(api: ReturnType<typeof fakeApi>) {
  render(
    <InventoryScreen
      api={api as unknown as InventoryApi}
      organizationId="org"
      can={inventoryCapabilities(capabilityInputs(["inventory.view", "inventory.adjust", "inventory.transfer"]))}
      camera={null}
    />,
  );
}

describe("inventory code lookup", () => {
  it.each([
    { code: "7501055300075", message: LOOKUP_TEXT.one, name: "one variant in two warehouses" },
    { code: "REPETIDO", message: LOOKUP_TEXT.many, name: "a code on two products" },
    { code: "0000", message: LOOKUP_TEXT.none, name: "an unknown code" },
  ])("a wedge scan (code then Enter) of $name answers with exactCode and its message", async ({ code, message }) => {
    const api = fakeApi();
    renderScreen(api);
    const field = await screen.findByRole("textbox", { name: "Buscar" });
    await userEvent.type(field, `${code}{Enter}`);
    expect(await screen.findByText(message)).toBeTruthy();
    expect(api.listInventory).toHaveBeenCalledWith("org", expect.objectContaining({ exactCode: code, limit: 30 }));
    // Typing again drops the exact-code mode and the message.
    await userEvent.type(field, "x");
    await waitFor(() => expect(screen.queryByText(message)).toBeNull());
  });

  it("asks for a code when Enter comes with an empty field, and F2 focuses the field", async () => {
    const api = fakeApi();
    renderScreen(api);
    const field = await screen.findByRole("textbox", { name: "Buscar" });
    await userEvent.click(screen.getByRole("button", { name: /Más opciones/ }));
    await userEvent.keyboard("{F2}");
    expect(document.activeElement).toBe(field);
    await userEvent.keyboard("{Enter}");
    expect(await screen.findByText(LOOKUP_TEXT.empty)).toBeTruthy();
  });
});
