import { describe, expect, it } from "vitest";
import { shortDateTime } from "./shortDateTime";

describe("shortDateTime", () => {
  it.each([
    [null, "—"],
    [undefined, "—"],
    ["", "—"],
    ["mañana", "—"],
    ["2026-13-45T99:00:00Z", "—"],
  ])("shows the fallback for %j", (value, shown) => {
    expect(shortDateTime(value, "—")).toBe(shown);
  });

  it("shows a moment as the es-MX short date and time", () => {
    const iso = "2026-01-31T18:05:00.000Z";
    expect(shortDateTime(iso, "—")).toBe(new Date(iso).toLocaleString("es-MX", { dateStyle: "short", timeStyle: "short" }));
  });
});
