// The verification card's rules: how the pending address is shown and the
// resend button's request, cool-down and status text.

export const RESEND_COOLDOWN_SECONDS = 60;

export const RESEND_TEXTS = {
  idle: "Reenviar correo",
  requesting: "Solicitando…",
  cooldown: (seconds: number) => `Reenviar correo en ${seconds} s`,
  sent: "Solicitud recibida. Si corresponde, recibirás un enlace pronto.",
  failed: "No pudimos solicitar otro correo. Espera unos minutos e inténtalo de nuevo.",
} as const;

/** `maria@example.mx` → `m***@example.mx`: the first character before `@`, then the domain. */
export function maskEmail(email: string): string {
  const at = email.lastIndexOf("@");
  const local = at < 0 ? email : email.slice(0, at);
  const domain = at < 0 ? "" : email.slice(at + 1);
  return `${Array.from(local)[0] ?? ""}***@${domain}`;
}

export interface ResendState {
  phase: "idle" | "requesting" | "cooldown";
  /** Seconds left of the cool-down. */
  remaining: number;
  outcome: "sent" | "failed" | null;
}

export type ResendAction = { type: "requested" } | { type: "succeeded" } | { type: "failed" } | { type: "tick" };

export const initialResendState: ResendState = { phase: "idle", remaining: 0, outcome: null };

export function resendReducer(state: ResendState, action: ResendAction): ResendState {
  switch (action.type) {
    case "requested":
      return state.phase === "idle" ? { ...state, phase: "requesting" } : state;
    case "succeeded":
      return { phase: "cooldown", remaining: RESEND_COOLDOWN_SECONDS, outcome: "sent" };
    case "failed":
      return { phase: "idle", remaining: 0, outcome: "failed" };
    case "tick":
      if (state.phase !== "cooldown") return state;
      return state.remaining <= 1 ? { ...state, phase: "idle", remaining: 0 } : { ...state, remaining: state.remaining - 1 };
  }
}

export function resendButtonLabel(state: ResendState): string {
  if (state.phase === "requesting") return RESEND_TEXTS.requesting;
  if (state.phase === "cooldown") return RESEND_TEXTS.cooldown(state.remaining);
  return RESEND_TEXTS.idle;
}

export function resendStatusText(state: ResendState): string | null {
  if (state.outcome === "sent") return RESEND_TEXTS.sent;
  if (state.outcome === "failed") return RESEND_TEXTS.failed;
  return null;
}
