#pragma once
// Request context, error replies and body validation shared by every route.
#include <httplib.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "db/db.h"
#include "util/decimal.h"

namespace veskar {
class App;
}

namespace veskar::api {

using json = nlohmann::json;

// A refusal answered as {error, message}.
struct ApiError : std::exception {
  ApiError(int s, std::string c, std::string m) : status(s), code(std::move(c)), message(std::move(m)) {}
  const char* what() const noexcept override { return message.c_str(); }
  int status;
  std::string code;
  std::string message;
};

[[noreturn]] void fail(int status, std::string code, std::string message);
[[noreturn]] void invalid(const std::string& path, const std::string& detail = "");
[[noreturn]] void notFound(const std::string& message = "No encontramos el recurso solicitado.");
// The result of checked fixed-point arithmetic (util/decimal.h), or a 422 `out_of_range` saying
// that `subject` "excede el máximo permitido": a figure the API cannot carry is never written.
dec::Fixed withinRange(std::optional<dec::Fixed> value, const std::string& subject);

struct Reply {
  int status = 200;
  json body;
  // Non-JSON replies (HTML pages, images).
  std::optional<std::string> raw;
  std::string contentType;
};

inline Reply ok(json body) { return Reply{200, std::move(body), std::nullopt, {}}; }
inline Reply created(json body) { return Reply{201, std::move(body), std::nullopt, {}}; }

struct AuthUser {
  std::string id;
  std::string email;
  std::string displayName;
};

struct Member {
  std::string membershipId;
  std::string orgId;
  std::string currency;
  std::set<std::string> permissions;
  bool allBranches = false;
  std::set<std::string> branches;
};

struct Ctx {
  const httplib::Request& req;
  httplib::Response& res;
  App& app;
  db::Connection& db;
  std::map<std::string, std::string> params;
  std::optional<AuthUser> user;
  std::optional<Member> member;

  const std::string& param(const std::string& name) const { return params.at(name); }
  const std::string& orgId() const { return member->orgId; }
  const AuthUser& me() const { return *user; }
  // Query member; "null" and absent both count as absent for optional identifiers.
  std::optional<std::string> query(const std::string& name) const;
  // Parsed JSON object body; 400 for malformed JSON or a non-object.
  json body() const;
  bool can(const std::string& permission) const;
  void require(const std::string& permission) const;
  // 403 unless the membership may work in the branch (which must belong to the organization).
  void requireBranch(const std::string& branchId) const;
};

// Validates one JSON object member by member. Paths in messages are the member paths
// the client sent ("lines[2].quantity").
class Fields {
 public:
  Fields(const json& j, std::string prefix = "");

  // Refuses members not listed.
  void strict(std::initializer_list<const char*> allowed) const;
  bool has(const char* key) const;  // present and not null
  bool present(const char* key) const { return j_.contains(key); }

  std::string str(const char* key, std::size_t minLen = 1, std::size_t maxLen = 1000) const;
  std::optional<std::string> optStr(const char* key, std::size_t minLen = 1, std::size_t maxLen = 1000) const;
  // Optional text where blank counts as absent.
  std::optional<std::string> optText(const char* key, std::size_t maxLen) const;
  std::string uuid(const char* key) const;
  std::optional<std::string> optUuid(const char* key) const;
  bool boolean(const char* key) const;
  std::optional<bool> optBool(const char* key) const;
  std::int64_t integer(const char* key, std::int64_t min, std::int64_t max) const;
  std::optional<std::int64_t> optInteger(const char* key, std::int64_t min, std::int64_t max) const;
  dec::Fixed decimal(const char* key, bool positive = false, int maxInt = 14) const;
  std::optional<dec::Fixed> optDecimal(const char* key, bool positive = false, int maxInt = 14) const;
  std::string oneOf(const char* key, std::initializer_list<const char*> values) const;
  const json& array(const char* key, std::size_t minItems, std::size_t maxItems) const;
  std::string path(const char* key) const { return prefix_.empty() ? key : prefix_ + "." + key; }

 private:
  const json& at(const char* key) const;
  const json& j_;
  std::string prefix_;
};

// Offset cursors: opaque text the client hands back as `cursor`.
std::string encodeCursor(std::int64_t offset);
std::int64_t decodeCursor(const std::optional<std::string>& cursor);
std::int64_t limitParam(const Ctx& c, std::int64_t def, std::int64_t max);
// For a page read with one row past `limit`: drops that row and answers the next page's
// cursor, or null when there is no next page.
json nextPageCursor(json& rows, std::int64_t limit, std::int64_t offset);
// A page of rows filtered one by one as they are read, by what the query cannot say (the
// branches the member reaches, a status worked out per row): the first `offset` rows kept are
// passed over, then `limit` are taken; a row kept past a full page means another page follows.
class FilteredPage {
 public:
  FilteredPage(std::int64_t limit, std::int64_t offset) : limit_(limit), offset_(offset) {}
  // Offers a kept row, built by `row` only when it goes on the page; false once the page is
  // full, and the reading stops.
  template <class Build>
  bool offer(Build&& row) {
    if (seen_++ < offset_) return true;
    if (static_cast<std::int64_t>(rows_.size()) == limit_) {
      more_ = true;
      return false;
    }
    rows_.push_back(row());
    return true;
  }
  const json& rows() const { return rows_; }
  // The next page's cursor, or null when none follows.
  json nextCursor() const { return more_ ? json(encodeCursor(offset_ + limit_)) : json(nullptr); }

 private:
  std::int64_t limit_, offset_, seen_ = 0;
  bool more_ = false;
  json rows_ = json::array();
};
// A list's branch filter, from the `branchId` query member: that branch (a valid id the member
// may work in), else every branch the membership reaches. Appends the clause on `column` to
// `sql` with the branch as parameter ?branchParam or the membership as ?memberParam; the caller
// binds them. Answers the branch asked for.
std::optional<std::string> branchFilter(const Ctx& c, std::string& sql, const char* column, int branchParam,
                                        int memberParam);

json toJsonOrNull(const std::optional<std::string>& v);
inline json money(dec::Fixed v) { return dec::format(v); }
inline json moneyOrNull(const std::optional<dec::Fixed>& v) { return v ? json(dec::format(*v)) : json(nullptr); }

}  // namespace veskar::api
