// Ids for rows the editor adds before the service has seen them, and for operation ids.
let nextLocal = 0;
export const localId = () => `local-${Date.now().toString(36)}-${(nextLocal += 1)}`;
export const newId = () => (typeof crypto !== "undefined" && "randomUUID" in crypto ? crypto.randomUUID() : localId());
