// Calendar days of the agenda in a time zone. A day is written "YYYY-MM-DD";
// moving by days goes from the day's local noon, so a daylight-saving change
// never skips or repeats a day; a day starts at its local 00:00.

const DAY_MS = 24 * 60 * 60 * 1000;

export type AgendaView = "day" | "week";

const partsFormat = new Map<string, Intl.DateTimeFormat>();
function formatFor(zone: string): Intl.DateTimeFormat {
  let found = partsFormat.get(zone);
  if (!found) {
    found = new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
      hourCycle: "h23",
    });
    partsFormat.set(zone, found);
  }
  return found;
}

function wallClock(
  instant: number,
  zone: string,
): { year: number; month: number; day: number; hour: number; minute: number; second: number } {
  const parts = new Map<string, number>();
  for (const part of formatFor(zone).formatToParts(new Date(instant)))
    if (part.type !== "literal") parts.set(part.type, Number(part.value));
  const read = (name: string) => parts.get(name) ?? 0;
  return {
    year: read("year"),
    month: read("month"),
    day: read("day"),
    hour: read("hour") % 24,
    minute: read("minute"),
    second: read("second"),
  };
}

/** How far the zone's wall clock is ahead of UTC at that instant, in milliseconds. */
export function zoneOffsetMs(instant: number, zone: string): number {
  const w = wallClock(instant, zone);
  const asUtc = Date.UTC(w.year, w.month - 1, w.day, w.hour, w.minute, w.second);
  return asUtc - Math.floor(instant / 1000) * 1000;
}

function parseDay(day: string): [number, number, number] {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day);
  if (!match) throw new Error(`not a calendar day: ${day}`);
  return [Number(match[1]), Number(match[2]), Number(match[3])];
}

const pad = (n: number, width = 2) => String(n).padStart(width, "0");

/** The instant the zone's wall clock reads `hour:minute` on the day. */
export function localInstant(day: string, hour: number, minute: number, zone: string): number {
  const [y, m, d] = parseDay(day);
  const guess = Date.UTC(y, m - 1, d, hour, minute);
  const first = guess - zoneOffsetMs(guess, zone);
  return guess - zoneOffsetMs(first, zone);
}

/** The calendar day an instant falls on in the zone. */
export function dayOf(instant: number, zone: string): string {
  const w = wallClock(instant, zone);
  return `${pad(w.year, 4)}-${pad(w.month)}-${pad(w.day)}`;
}

export const todayIn = (zone: string, now: number = Date.now()): string => dayOf(now, zone);

/** The day n days later (earlier when negative), counted from the day's local noon. */
export function addDays(day: string, n: number, zone: string): string {
  return dayOf(localInstant(day, 12, 0, zone) + n * DAY_MS, zone);
}

/** The day's local 00:00 as an ISO time stamp. */
export const dayStartIso = (day: string, zone: string): string => new Date(localInstant(day, 0, 0, zone)).toISOString();

export const viewDays = (view: AgendaView): number => (view === "day" ? 1 : 7);

/** The agenda's query range: the day's start to the start of the day 1 or 7 days later. */
export function agendaRange(day: string, view: AgendaView, zone: string): { from: string; to: string } {
  return { from: dayStartIso(day, zone), to: dayStartIso(addDays(day, viewDays(view), zone), zone) };
}

/** Short weekday, day, short month, hour and minute in es-MX, in the zone. */
export function formatWhen(iso: string, zone: string): string {
  return new Intl.DateTimeFormat("es-MX", {
    weekday: "short",
    day: "numeric",
    month: "short",
    hour: "2-digit",
    minute: "2-digit",
    timeZone: zone,
  }).format(new Date(iso));
}

/** The time part of an instant (two-digit hour and minute) in the zone. */
export function formatTime(iso: string, zone: string): string {
  return new Intl.DateTimeFormat("es-MX", { hour: "2-digit", minute: "2-digit", timeZone: zone }).format(new Date(iso));
}

/** A day as the toolbar shows it (weekday, day and month). */
export function formatDay(day: string, zone: string): string {
  return new Intl.DateTimeFormat("es-MX", { weekday: "long", day: "numeric", month: "long", timeZone: zone }).format(
    new Date(localInstant(day, 12, 0, zone)),
  );
}
