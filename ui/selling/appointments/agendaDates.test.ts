import { describe, expect, it } from "vitest";
import { addDays, agendaRange, dayOf, dayStartIso, formatTime, todayIn } from "./agendaDates";

const MX = "America/Mexico_City";
const NY = "America/New_York";

describe("agenda days", () => {
  it.each([
    // [day, n, zone, expected]
    ["2026-01-31", 1, MX, "2026-02-01"],
    ["2026-02-28", 1, MX, "2026-03-01"],
    ["2028-02-28", 1, MX, "2028-02-29"],
    ["2026-12-31", 1, MX, "2027-01-01"],
    ["2026-03-01", -1, MX, "2026-02-28"],
    ["2026-01-29", 7, MX, "2026-02-05"],
    ["2027-01-03", -7, MX, "2026-12-27"],
    // Daylight-saving changes neither skip nor repeat a day.
    ["2026-03-07", 1, NY, "2026-03-08"],
    ["2026-03-08", 1, NY, "2026-03-09"],
    ["2026-11-01", -1, NY, "2026-10-31"],
    ["2026-10-31", 1, NY, "2026-11-01"],
  ])("%s moved by %i days in %s is %s", (day, n, zone, expected) => {
    expect(addDays(day, n, zone)).toBe(expected);
  });

  it.each([
    // [day, view, zone, from, to]
    ["2026-01-31", "day", MX, "2026-01-31T06:00:00.000Z", "2026-02-01T06:00:00.000Z"],
    ["2026-01-28", "week", MX, "2026-01-28T06:00:00.000Z", "2026-02-04T06:00:00.000Z"],
    ["2026-12-29", "week", MX, "2026-12-29T06:00:00.000Z", "2027-01-05T06:00:00.000Z"],
    // A week across the spring change is 7 days minus one hour long.
    ["2026-03-05", "week", NY, "2026-03-05T05:00:00.000Z", "2026-03-12T04:00:00.000Z"],
  ] as const)("the %s %s range in %s runs %s to %s", (day, view, zone, from, to) => {
    expect(agendaRange(day, view, zone)).toEqual({ from, to });
  });

  it("reads instants as days and times of the zone", () => {
    const lateNight = Date.parse("2026-02-01T05:30:00.000Z");
    expect(dayOf(lateNight, MX)).toBe("2026-01-31");
    expect(dayOf(lateNight, "UTC")).toBe("2026-02-01");
    expect(todayIn(MX, lateNight)).toBe("2026-01-31");
    expect(dayStartIso("2026-02-01", "UTC")).toBe("2026-02-01T00:00:00.000Z");
    expect(formatTime("2026-02-01T16:05:00.000Z", MX)).toMatch(/10:05/);
  });
});
