// A moment as the counter screens show it: the short es-MX date and time on this computer.

/** "3/1/27, 23:33"; `otherwise` when the text is missing or names no moment. */
export function shortDateTime(value: string | null | undefined, otherwise: string): string {
  if (!value) return otherwise;
  const at = new Date(value);
  return Number.isNaN(at.getTime()) ? otherwise : at.toLocaleString("es-MX", { dateStyle: "short", timeStyle: "short" });
}
