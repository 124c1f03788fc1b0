import { describe, expect, it } from "vitest";
import { closeOneTime, oneTimeExtraLines, oneTimeTitle, type OneTimeValue } from "./oneTimeValue";

const base: OneTimeValue = { kind: "token", value: "vk_int_x", quickSetup: false, replacement: false, rotated: false };

describe("the one-time value", () => {
  it.each([
    [{ ...base }, "Token creado correctamente", 0, false],
    [{ ...base, quickSetup: true }, "Token creado correctamente", 1, true],
    [{ ...base, replacement: true }, "Token creado correctamente", 1, false],
    [{ ...base, kind: "webhook" as const, value: "whsec_x" }, "Webhook creado correctamente", 0, false],
    [{ ...base, kind: "webhook" as const, value: "whsec_x", rotated: true }, "Secreto rotado correctamente", 1, false],
  ])("%j: title %j, %i extra line(s); closing forgets it and opens the webhook form: %s", (shown, title, lines, opensForm) => {
    expect(oneTimeTitle(shown)).toBe(title);
    expect(oneTimeExtraLines(shown)).toHaveLength(lines);
    const after = closeOneTime(shown);
    expect(after.shown).toBeNull();
    expect(after.openWebhookForm).toBe(opensForm);
    expect(JSON.stringify(after)).not.toContain(shown.value);
  });

  it("closing when nothing is shown does nothing more", () => {
    expect(closeOneTime(null)).toEqual({ shown: null, openWebhookForm: false });
  });
});
