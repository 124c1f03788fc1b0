// The Spanish texts of the offline engine: sync status details and refusals.

export const STATUS = {
  conflictsAtStart: (count: number) => `${count} operación(es) offline requieren revisión.`,
  browserOffline: "Sin conexión; la cola local está protegida.",
  readFromCache: "Sin conexión; usando información local disponible.",
  probeFailed: "Sin conexión; los cambios pendientes se conservarán.",
  syncing: "Sincronizando operaciones pendientes…",
  conflict: "Hay una venta offline en conflicto; requiere revisión.",
  connectionDropped: "La conexión se interrumpió; la cola sigue protegida.",
  retryArmed: "Una operación sigue pendiente; se reintentará de forma segura.",
  saleQueued: "Venta de efectivo registrada localmente y pendiente de confirmación del servidor.",
} as const;

export const NO_CACHE = "Sin conexión y no existe una caché local para esta operación.";

export const HELD_SALE_NEEDS_CONNECTION =
  "Las ventas en espera requieren conexión para confirmar el resultado. Reintenta la misma venta al reconectar.";

/** Stored with a queued operation whose send lost the connection. */
export const REPLAY_INTERRUPTED = "Conexión interrumpida; se reintentará al reconectar.";

/** Stored, followed by the broken rules, with a queued sale that no longer passes the request rules. */
export const REPLAY_REFUSED_INPUT = "La venta guardada no cumple las reglas de la solicitud; se reintentará.";

/** Stored with a queued sale whose reply could not be read. */
export const REPLAY_UNREADABLE_REPLY = "No pudimos leer la respuesta del servidor; se reintentará de forma segura.";

export const REFUSAL = {
  noRegister: "Una venta offline requiere una caja registrada.",
  noQuote: "La venta offline requiere una cotización local vigente; reconecta para actualizar precios.",
  needsCustomerServices: "Clientes, crédito, puntos y citas requieren conexión.",
  discounts: "Los descuentos requieren conexión para validar precio y autorización.",
  cashOnly: "Offline sólo permite una venta de contado en efectivo.",
} as const;
