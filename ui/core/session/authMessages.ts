// The Spanish texts of the session check and the two sign-ins, chosen from
// the failure's HTTP status. A failure that is not an API error reply has no
// status: the service could not be reached or its reply was unreadable.
import { isApiClientError } from "../api/errors";
import { isRefusedInput } from "../records/common";

export const MESSAGES = {
  accessRefused: "VESKAR rechazó el acceso de esta aplicación. Contacta al administrador.",
  cannotConnect: "No fue posible conectar con VESKAR. Verifica que la API esté disponible.",
  serviceError: "VESKAR respondió con un error. Intenta de nuevo o contacta al administrador.",
  wrongCredentials: "Correo o contraseña incorrectos.",
  tooManyAttempts: "Demasiados intentos. Espera un momento y vuelve a intentar.",
  googleNotLinked: "Esta cuenta de Google no está vinculada. Entra con correo y vincúlala desde tu cuenta, o regístrate con Google.",
  googleUnverified: "No fue posible verificar Google. Inténtalo de nuevo.",
  googleNoAccess: "Esta cuenta no tiene acceso a VESKAR.",
  googleFailed: "No fue posible iniciar con Google. Inténtalo de nuevo.",
} as const;

function statusOf(error: unknown): number | undefined {
  return isApiClientError(error) ? error.status : undefined;
}

/** Outcome of a failed session check: 401 is "not signed in" and shows nothing. */
export function sessionCheckFailure(error: unknown): { status: "unauthenticated" | "error"; error: string | null } {
  const status = statusOf(error);
  if (status === 401) return { status: "unauthenticated", error: null };
  if (status === 403) return { status: "error", error: MESSAGES.accessRefused };
  if (status === undefined) return { status: "error", error: MESSAGES.cannotConnect };
  return { status: "error", error: MESSAGES.serviceError };
}

/**
 * Outcome of a failed e-mail sign-in. An unverified account is not an error:
 * it asks for the verification card for the address as typed. Credentials
 * the client refuses to send show the broken rule instead of a lost
 * connection, since nothing was sent.
 */
export function loginFailure(error: unknown, email: string): { error: string | null; pendingEmail: string | null } {
  if (isApiClientError(error) && error.status === 403 && error.code === "email_unverified") {
    return { error: null, pendingEmail: email };
  }
  if (isRefusedInput(error)) {
    return { error: error.issues.map((issue) => issue.message).join(" "), pendingEmail: null };
  }
  const status = statusOf(error);
  const message =
    status === 401
      ? MESSAGES.wrongCredentials
      : status === 403
        ? MESSAGES.accessRefused
        : status === 429
          ? MESSAGES.tooManyAttempts
          : status === undefined
            ? MESSAGES.cannotConnect
            : MESSAGES.serviceError;
  return { error: message, pendingEmail: null };
}

export function googleLoginFailure(error: unknown): string {
  switch (statusOf(error)) {
    case 409:
      return MESSAGES.googleNotLinked;
    case 401:
      return MESSAGES.googleUnverified;
    case 403:
      return MESSAGES.googleNoAccess;
    case 429:
      return MESSAGES.tooManyAttempts;
    default:
      return MESSAGES.googleFailed;
  }
}
