// The one-time value dialog: a token or a webhook secret lives in the interface only while it is open.

export interface OneTimeValue {
  kind: "token" | "webhook";
  value: string;
  quickSetup: boolean;
  replacement: boolean;
  rotated: boolean;
}

export function oneTimeTitle(shown: OneTimeValue): string {
  if (shown.kind === "token") return "Token creado correctamente";
  return shown.rotated ? "Secreto rotado correctamente" : "Webhook creado correctamente";
}

export function oneTimeText(shown: OneTimeValue): string {
  return shown.kind === "token"
    ? "Guárdalo ahora. Por seguridad no podremos volver a mostrarlo."
    : "Tu página utilizará este secreto para verificar que los eventos realmente provienen de VESKAR. Guárdalo ahora: no podremos volver a mostrarlo.";
}

export function oneTimeExtraLines(shown: OneTimeValue): string[] {
  const lines: string[] = [];
  if (shown.quickSetup) lines.push("Al cerrar, podrás registrar la dirección de tu página web.");
  if (shown.replacement) lines.push("Actualiza primero tu aplicación con este token. Después revoca el anterior desde Administrar.");
  if (shown.rotated)
    lines.push(
      "Actualiza el secreto en el receptor de tu página. Un intento que ya estaba en curso puede usar el anterior; los reintentos posteriores utilizan el nuevo.",
    );
  return lines;
}

/** Closing forgets the value; a quick-setup token goes on to the new-webhook form. */
export function closeOneTime(shown: OneTimeValue | null): { shown: null; openWebhookForm: boolean } {
  return { shown: null, openWebhookForm: shown !== null && shown.kind === "token" && shown.quickSetup };
}
