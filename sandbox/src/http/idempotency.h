#pragma once
// Writes that carry an operationId take effect once. Call inside an immediate
// transaction: check first, perform the write, then remember its outcome.
#include <optional>
#include <string>

#include "http/api.h"

namespace veskar::api {

class Idempotency {
 public:
  // `kind` names the operation (and its target), so one id cannot be reused for another write.
  Idempotency(db::Connection& c, std::string orgId, std::string operationId, std::string kind, const json& body);

  // The stored outcome marked `replayed`, or nothing for a new operation; 409 when the
  // id was used with a different request.
  std::optional<Reply> replay() const;
  void remember(const Reply& reply) const;

 private:
  db::Connection& c_;
  std::string orgId_, operationId_, kind_, hash_;
};

// Marks a reply body (and its `data` record) as a repeat of an earlier operation.
void markReplayed(json& body);

}  // namespace veskar::api
