#pragma once
// The kept sales a person reviews: every operation the service has not
// recorded (waiting, being sent, failed, refused), and the refused ones a
// person has settled. Settling moves a `conflict` to `synced` (the store knows
// no other end state) and writes why in the audit: the folio of the sale that
// charged it again, or the reason it was discarded. Nothing is deleted, and a
// settled operation keeps its last error and conflict so the record shows
// what was refused.
#include <filesystem>

#include "common/json.h"
#include "common/result.h"
#include "offline/offline_records.h"
#include "offline/sqlite_db.h"
#include "offline/store_connection.h"

namespace veskar::offline {

namespace message {
inline constexpr const char* kInvalidReviewView = "La vista de ventas guardadas no es válida.";
inline constexpr const char* kInvalidSettlement = "La resolución de la venta guardada no es válida.";
inline constexpr const char* kNotInConflict = "La venta guardada no está en conflicto.";
}  // namespace message

inline constexpr const char* kRechargedPrefix = "recharged as ";
inline constexpr const char* kDiscardedPrefix = "discarded: ";
// How many settled operations the settled view lists, newest first.
inline constexpr int kSettledListLimit = 100;

Status checkReviewQuery(const ReviewQuery& query);
Status checkSettlement(const Settlement& settlement);

// "open": operations in pending, syncing, failed or conflict, in creation
// order; "settled": settled conflicts, the latest settled first. Each row is
// an OperationRow with `settlement` ({outcome, note, settledAt} or null).
Result<Json> listReview(StoreConnection& store, const ReviewQuery& query);
Result<Json> settleConflict(StoreConnection& store, const Settlement& settlement);

Result<Json> listReviewOn(Database& db, const ReviewQuery& query);
Result<Json> settleConflictOn(Database& db, const Settlement& settlement);

}  // namespace veskar::offline
