import "../../kit/testSupport";
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { NewCollectionForm } from "./NewCollectionForm";

describe("+ Crear nueva colección", () => {
  it("creates a trimmed name, stays open when it failed and closes when it worked", async () => {
    const onCreate = vi.fn(async () => false);
    render(<NewCollectionForm onCreate={onCreate} />);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "+ Crear nueva colección" }));
    const name = screen.getByLabelText("Nombre de la nueva colección");
    await user.type(name, "   ");
    expect(screen.getByRole("button", { name: "Crear" })).toHaveProperty("disabled", true);

    await user.type(name, "Navidad ");
    await user.click(screen.getByRole("button", { name: "Crear" }));
    expect(onCreate).toHaveBeenLastCalledWith("Navidad");
    expect(screen.getByLabelText("Nombre de la nueva colección")).toBeTruthy();

    onCreate.mockResolvedValueOnce(true);
    await user.click(screen.getByRole("button", { name: "Crear" }));
    expect(await screen.findByRole("button", { name: "+ Crear nueva colección" })).toBeTruthy();
  });
});
