export { OfflineSync, retryDelay, type OfflineClient, type OfflinePending, type OfflineSyncOptions, type SyncState } from "./engine";
export { offlineRefusal, type CompleteSaleInput } from "./eligibility";
export { CloseGuard, CLOSE_WHILE_LOCKED, CLOSE_WHILE_PENDING, type CloseGuardDialogs } from "./closeGuard";
export { NO_CACHE, HELD_SALE_NEEDS_CONNECTION, REFUSAL, STATUS } from "./messages";
