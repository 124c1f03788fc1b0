/*
 * Turns the JSON arguments of the store commands into typed records. It checks shape only:
 * members, types and, for free-form JSON, nesting depth. Rules about the values themselves, such
 * as what makes a scope valid, are left to the functions that receive the record. The first
 * problem throws, so a record is returned whole or not at all.
 */
#include "offline/offline_decode.h"

#include <string>
#include <string_view>

#include "bridge/args.h"
#include "offline/canonical_json.h"

namespace veskar::offline {

namespace {

[[noreturn]] void reject(std::string_view command, std::string_view argument, const std::string& why) {
  throw ArgError("invalid args `" + std::string(argument) + "` for command `" + std::string(command) + "`: " + why);
}

// A JSON value that must be present (null is a value) and shallow enough to
// serialise safely.
const Json& requiredValue(std::string_view command, const ArgReader& input, std::string_view argument,
                          std::string_view member) {
  const Json& value = input.value(member);
  // With the limit of 128, 128 nested arrays pass and a 129th is refused. The error names the
  // top-level argument, so a payload that is too deep is reported against input.
  if (nestedDeeperThan(value, kMaxJsonDepth)) reject(command, argument, "recursion limit exceeded");
  return value;
}

// Fills the scope by position with three strings, so a swapped pair would still compile and file
// records under the wrong scope.
OfflineScope readScope(const ArgReader& scope) {
  return {scope.string("organizationId"), scope.string("branchId"), scope.string("registerId")};
}

}  // namespace

QueueOperation decodeEnqueue(const Json& args) {
  constexpr std::string_view kCommand = "offline_enqueue";
  const ArgReader input = ArgReader(kCommand, args).object("input");
  QueueOperation op;
  op.id = input.string("id");
  op.scope = readScope(input.object("scope"));
  op.kind = input.string("kind");
  op.payload = requiredValue(kCommand, input, "input", "payload");
  op.createdAt = input.string("createdAt");
  op.dependsOn = input.stringArray("dependsOn");
  return op;
}

CachePut decodeCachePut(const Json& args) {
  constexpr std::string_view kCommand = "offline_cache_put";
  const ArgReader input = ArgReader(kCommand, args).object("input");
  CachePut put;
  put.scope = readScope(input.object("scope"));
  put.cacheKey = input.string("cacheKey");
  put.payload = requiredValue(kCommand, input, "input", "payload");
  put.updatedAt = input.string("updatedAt");
  return put;
}

CacheGet decodeCacheGet(const Json& args) {
  const ArgReader reader("offline_cache_get", args);
  // Braced initialisers run left to right, so a bad scope is reported before a bad cacheKey.
  return {readScope(reader.object("scope")), reader.string("cacheKey")};
}

OfflineScope decodeListReady(const Json& args) {
  return readScope(ArgReader("offline_list_ready", args).object("scope"));
}

Transition decodeTransition(const Json& args) {
  constexpr std::string_view kCommand = "offline_transition";
  const ArgReader reader(kCommand, args);
  Transition change;
  change.id = reader.string("id");
  change.state = reader.string("state");
  change.detail = reader.optionalString("detail");
  // The conflict may be free-form JSON, so it gets the same depth limit before it is copied. A
  // null here later means that no conflict text is stored.
  const Json& conflict = reader.any("conflict");
  if (nestedDeeperThan(conflict, kMaxJsonDepth)) reject(kCommand, "conflict", "recursion limit exceeded");
  change.conflict = conflict;
  change.updatedAt = reader.string("updatedAt");
  return change;
}

ReviewQuery decodeListReview(const Json& args) { return {ArgReader("offline_list_review", args).string("view")}; }

Settlement decodeSettle(const Json& args) {
  const ArgReader reader("offline_settle_conflict", args);
  // Four strings filled by position: their order must follow the fields of Settlement.
  return {reader.string("id"), reader.string("outcome"), reader.string("note"), reader.string("updatedAt")};
}

}  // namespace veskar::offline
