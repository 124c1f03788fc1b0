import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { AboutPanel } from "./AboutPanel";
import type { DesktopReleaseChecker, ReleaseInfo } from "./desktopRelease";

const update: ReleaseInfo = {
  available: true,
  version: "1.3.0-beta.1",
  notes: null,
  sha256: "ab".repeat(32),
  size: 1234567,
  downloadUrl: "https://veskar.mx/descargar/windows?x=1",
};

function checker(check: DesktopReleaseChecker["checkLatest"]): DesktopReleaseChecker {
  let channel: "beta" | "stable" = "beta";
  return {
    getCurrentVersion: async () => "1.2.0",
    getChannel: () => channel,
    setChannel: (next) => (channel = next),
    checkLatest: vi.fn(check),
  };
}

describe("about panel", () => {
  it("shows the failure, keeps the channel select usable and offers the downloads page", async () => {
    render(<AboutPanel release={checker(async () => Promise.reject(new Error("time-out")))} siteUrl="https://veskar.mx/" />);
    expect(await screen.findByText("No fue posible consultar la versión publicada.")).toBeTruthy();
    expect((screen.getByLabelText("Canal de actualización") as HTMLSelectElement).disabled).toBe(false);
    expect(screen.getByRole("link", { name: "Abrir descargas" }).getAttribute("href")).toBe("https://veskar.mx/descargar?channel=beta");
  });

  it("shows an offered update with its integrity box, and drops it on a channel where it is not offered", async () => {
    render(<AboutPanel release={checker(async () => update)} siteUrl="https://veskar.mx" />);
    expect(await screen.findByText("Nueva actualización disponible: 1.3.0-beta.1")).toBeTruthy();
    expect(screen.getByText(/Tamaño exacto: 1,234,567 bytes\./)).toBeTruthy();
    expect(screen.getByRole("link", { name: "Descargar actualización" }).getAttribute("href")).toBe(update.downloadUrl);
    await userEvent.selectOptions(screen.getByLabelText("Canal de actualización"), "stable");
    expect(await screen.findByText("Aún no hay una versión pública anunciada.")).toBeTruthy();
    expect(screen.getByText("Versión 1.2.0 · Stable")).toBeTruthy();
  });
});
