/*
 * Lists kept operations in one of two views and settles a single conflict. The public entry points
 * check the arguments first, then run the matching `On` function on the store's kept connection.
 * The two halves meet in the audit detail: settling writes a prefix followed by the note, and the
 * settled view finds rows by that prefix and splits the text again. The prefix constants, the
 * lengths in the SQL and the column positions must therefore change together.
 */
#include "offline/offline_review.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "offline/offline_queue.h"
#include "offline/offline_store.h"
#include "offline/offline_validation.h"

namespace veskar::offline {

namespace {

constexpr std::size_t kMaxNoteBytes = 1000;

// Thirteen columns, read by position as 0 to 12. The settled view appends two more, which
// listReviewOn reads as 13 and 14, so a column added here shifts both.
constexpr std::string_view kColumns =
    "SELECT op.id, op.organization_id, op.branch_id, op.register_id, op.kind, op.payload, op.state, "
    "op.attempt_count, op.created_at, op.updated_at, op.last_error, op.conflict_json, op.depends_on";

// The settling audit row is the latest conflict → synced row whose detail
// carries one of the two prefixes; a plain transition leaves no such row.
constexpr std::string_view kSettledSql =
    ", audit.detail, audit.created_at "
    "FROM offline_operations AS op JOIN offline_audit AS audit ON audit.id = ("
    "  SELECT MAX(a.id) FROM offline_audit AS a WHERE a.operation_id = op.id "
    "  AND a.from_state = 'conflict' AND a.to_state = 'synced' "
    "  AND (substr(a.detail, 1, 13) = 'recharged as ' OR substr(a.detail, 1, 11) = 'discarded: ')) "
    "WHERE op.state = 'synced' ORDER BY audit.id DESC LIMIT ?1";

constexpr std::string_view kOpenSql =
    " FROM offline_operations AS op WHERE op.state IN ('pending', 'syncing', 'failed', 'conflict') "
    "ORDER BY op.created_at, op.id";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The settled query lets through only details with one of the two prefixes, so whatever is not
// recharged is discarded and the cut stays within the text. For example, `recharged as F-12` gives
// the outcome recharged and the note F-12.
Json settlementOf(const std::optional<std::string>& detail, const std::optional<std::string>& at) {
  const std::string text = detail.value_or("");
  const bool recharged = startsWith(text, kRechargedPrefix);
  const std::string_view prefix = recharged ? kRechargedPrefix : kDiscardedPrefix;
  return {{"outcome", recharged ? "recharged" : "discarded"},
          {"note", text.substr(prefix.size())},
          {"settledAt", at.value_or("")}};
}

bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// SQLite may already have ended the transaction itself on some errors, and a ROLLBACK would then
// fail; hence the check.
Result<Json> rollBack(Database& db, const std::string& text) {
  if (db.inTransaction()) (void)db.execute("ROLLBACK;");
  return Failure(text);
}

}  // namespace

Status checkReviewQuery(const ReviewQuery& query) {
  if (query.view != "open" && query.view != "settled") return Failure{message::kInvalidReviewView};
  return succeeded();
}

Status checkSettlement(const Settlement& settlement) {
  const bool outcome = settlement.outcome == "recharged" || settlement.outcome == "discarded";
  // The note's length counts bytes, not characters: an accented letter takes two in UTF-8. An
  // empty note counts as blank, so both outcomes need one.
  if (!isLocalId(settlement.id) || !outcome || blank(settlement.note) || settlement.note.size() > kMaxNoteBytes)
    return Failure{message::kInvalidSettlement};
  return succeeded();
}

Result<Json> listReviewOn(Database& db, const ReviewQuery& query) {
  const bool settled = query.view == "settled";
  auto stmt = db.prepare(std::string(kColumns) + std::string(settled ? kSettledSql : kOpenSql));
  if (!stmt.ok()) return stmt.failure();
  Statement& rows = stmt.value();
  // Only the settled SQL has a ?1; binding it in the open view would be an error that the first
  // step reports.
  if (settled) rows.bind(1, std::int64_t{kSettledListLimit});
  Json out = Json::array();
  for (;;) {
    auto more = rows.step();
    if (!more.ok()) return more.failure();
    if (!more.value()) return Json(std::move(out));
    Json row = operationRow(rows);
    row["settlement"] = settled ? settlementOf(rows.text(13), rows.text(14)) : Json(nullptr);
    out.push_back(std::move(row));
  }
}

Result<Json> settleConflictOn(Database& db, const Settlement& settlement) {
  // One immediate transaction: two settlements of the same sale cannot both
  // pass the state check.
  if (auto begun = db.execute("BEGIN IMMEDIATE;"); !begun.ok()) return Failure(begun.error());
  {
    auto current = db.prepare("SELECT state FROM offline_operations WHERE id = ?1");
    if (!current.ok()) return rollBack(db, current.error());
    auto found = current.value().bind(1, settlement.id).step();
    if (!found.ok()) return rollBack(db, found.error());
    if (!found.value()) return rollBack(db, message::kUnknownOperation);
    if (current.value().text(0) != std::optional<std::string>("conflict")) return rollBack(db, message::kNotInConflict);
  }
  {
    auto update = db.prepare("UPDATE offline_operations SET state = 'synced', updated_at = ?2 WHERE id = ?1");
    if (!update.ok()) return rollBack(db, update.error());
    if (auto done = update.value().bind(1, settlement.id).bind(2, settlement.updatedAt).run(); !done.ok())
      return rollBack(db, done.error());
  }
  const std::string detail =
      (settlement.outcome == "recharged" ? kRechargedPrefix : kDiscardedPrefix) + settlement.note;
  // This must share the transaction with the update: a synced operation without its audit row
  // would show in neither view.
  if (auto audited = appendAudit(db, settlement.id, std::string("conflict"), "synced", detail, settlement.updatedAt);
      !audited.ok())
    return rollBack(db, audited.error());
  if (auto committed = db.execute("COMMIT;"); !committed.ok()) return rollBack(db, committed.error());
  return Json(nullptr);
}

Result<Json> listReview(StoreConnection& store, const ReviewQuery& query) {
  if (auto valid = checkReviewQuery(query); !valid.ok()) return valid.failure();
  return store.use([&](Database& db) { return listReviewOn(db, query); });
}

// Checking before use() keeps bad arguments from opening the store. A refusal inside, such as a
// sale not in conflict, counts as a failure there and makes use() drop the connection.
Result<Json> settleConflict(StoreConnection& store, const Settlement& settlement) {
  if (auto valid = checkSettlement(settlement); !valid.ok()) return valid.failure();
  return store.use([&](Database& db) { return settleConflictOn(db, settlement); });
}

}  // namespace veskar::offline
