// The support form's rules and its categories.
import type { HelpTicket } from "../../core/records/help";

export const TICKET_CATEGORIES = [
  { value: "technical", label: "Problema técnico" },
  { value: "question", label: "Duda" },
  { value: "billing_future", label: "Facturación futura" },
  { value: "suggestion", label: "Sugerencia" },
  { value: "other", label: "Otro" },
] as const;

export type TicketCategory = (typeof TICKET_CATEGORIES)[number]["value"];

export interface SupportForm {
  subject: string;
  category: TicketCategory;
  message: string;
}

export interface SupportProblems {
  subject?: string;
  message?: string;
}

// Lengths count characters as the person sees them, not UTF-16 units.
const length = (text: string) => [...text.trim()].length;

export function supportProblems(form: SupportForm): SupportProblems {
  const problems: SupportProblems = {};
  const subject = length(form.subject);
  if (subject < 3 || subject > 180) problems.subject = "El asunto debe tener entre 3 y 180 caracteres.";
  const message = length(form.message);
  if (message < 10 || message > 5000) problems.message = "La descripción debe tener entre 10 y 5000 caracteres.";
  return problems;
}

// The service's ticket states in the user's words; another state shows as the service names it.
const STATUS = new Map([
  ["open", "Abierto"],
  ["in_progress", "En proceso"],
  ["waiting_customer", "Esperando tu respuesta"],
  ["resolved", "Resuelto"],
  ["closed", "Cerrado"],
]);

/** "<subject> · <status>", then " · <resolution>" when there is one. */
export const ticketLine = (t: HelpTicket) =>
  `${t.subject} · ${STATUS.get(t.status) ?? t.status}${t.resolution ? ` · ${t.resolution}` : ""}`;
