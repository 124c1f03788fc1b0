/*
 * Stores the reply of a write under its organization and operation id, so that a repeat of the
 * same request can be answered from that record.
 */
#include "http/idempotency.h"

#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::api {

// nlohmann::json keeps object keys sorted, so the hash does not change when a client sends the
// same members in another order.
Idempotency::Idempotency(db::Connection& c, std::string orgId, std::string operationId, std::string kind,
                         const json& body)
    : c_(c),
      orgId_(std::move(orgId)),
      operationId_(std::move(operationId)),
      kind_(std::move(kind)),
      hash_(crypto::sha256Hex(kind_ + "\n" + body.dump())) {}

// noticeFor reads the top-level flag to stay silent on repeats.
void markReplayed(json& body) {
  if (!body.is_object()) return;
  body["replayed"] = true;
  if (body.contains("data") && body["data"].is_object()) body["data"]["replayed"] = true;
}

std::optional<Reply> Idempotency::replay() const {
  auto st =
      c_.prepare("SELECT kind, request_hash, status, response FROM idempotency WHERE org_id = ? AND operation_id = ?");
  st.bindAll(orgId_, operationId_);
  if (!st.step()) return std::nullopt;
  if (st.text(0) != kind_ || st.text(1) != hash_)
    fail(409, "idempotency_conflict",
         "Esta operación ya se registró con datos distintos. Revisa la información y genera una operación nueva.");
  json body = json::parse(st.text(3));
  // Marks only the parsed copy; the stored row stays as remember() wrote it.
  markReplayed(body);
  return Reply{static_cast<int>(st.i64(2)), std::move(body), std::nullopt, {}};
}

void Idempotency::remember(const Reply& reply) const {
  c_.run("INSERT INTO idempotency VALUES(?,?,?,?,?,?,?)", orgId_, operationId_, kind_, hash_, reply.status,
         reply.body.dump(), clock::nowIso());
}

}  // namespace veskar::api
