// Notices published to organizations, with per-user seen/read state.
#include "app/app.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
using http::kOrg;

namespace {

// Returns one page of notices plus an unread count over all of them. A notice with a null org_id
// goes to every organization; the others go to their own.
api::Reply feed(api::Ctx& c) {
  std::int64_t limit = api::limitParam(c, 25, 100);
  auto cursor = c.query("cursor");
  std::string afterPublished, afterId;
  if (cursor && !cursor->empty()) {
    if (!crypto::isUuid(*cursor)) api::fail(400, "validation_error", "El cursor no es válido.");
    // The cursor is a notice id, so its publication time is looked up here. An id that no longer
    // exists is an error and does not restart from the first page.
    auto st = c.db.prepare("SELECT published_at, id FROM news WHERE id = ?");
    st.bindAll(*cursor);
    if (!st.step()) api::fail(400, "validation_error", "El cursor no es válido.");
    afterPublished = st.text(0);
    afterId = st.text(1);
  }
  // Newest first; the cursor is the id of the last notice of the previous page.
  auto st = c.db.prepare(
      "SELECT n.id, n.title, n.summary, n.content, n.kind, n.published_at, s.seen_at, s.read_at FROM news n "
      "LEFT JOIN news_state s ON s.news_id = n.id AND s.user_id = ?1 AND s.org_id = ?2 "
      "WHERE (n.org_id IS NULL OR n.org_id = ?2) AND (?3 = '' OR n.published_at < ?3 OR "
      "(n.published_at = ?3 AND n.id < ?4)) ORDER BY n.published_at DESC, n.id DESC LIMIT ?5");
  st.bindAll(c.me().id, c.orgId(), afterPublished, afterId, limit + 1);
  json rows = json::array();
  // The user and organization conditions sit in the join, not in WHERE, so notices without a state
  // row still appear, with null seenAt and readAt. The id breaks ties: if notices 9 and 4 share a
  // time and the page ended at 9, the next begins at 4 instead of skipping it.
  while (st.step())
    rows.push_back({{"id", st.text(0)},
                    {"title", st.text(1)},
                    {"summary", st.text(2)},
                    {"content", st.text(3)},
                    {"kind", st.text(4)},
                    {"publishedAt", st.text(5)},
                    {"seenAt", api::toJsonOrNull(st.optText(6))},
                    {"readAt", api::toJsonOrNull(st.optText(7))}});
  json next = nullptr;
  if (static_cast<std::int64_t>(rows.size()) > limit) {
    // The extra row goes first, so that back() is the last notice actually sent; taking its id
    // before the erase would skip one notice.
    rows.erase(rows.end() - 1);
    next = rows.back()["id"];
  }
  // Ignores the page and the cursor, so the count is the same on each page. A missing state row
  // also gives a null read_at and counts as unread.
  auto unread = c.db.prepare(
      "SELECT COUNT(*) FROM news n LEFT JOIN news_state s ON s.news_id = n.id AND s.user_id = ?1 AND s.org_id = ?2 "
      "WHERE (n.org_id IS NULL OR n.org_id = ?2) AND s.read_at IS NULL");
  unread.bindAll(c.me().id, c.orgId());
  unread.step();
  return api::ok({{"data", rows}, {"unreadCount", unread.i64(0)}, {"nextCursor", next}});
}

// Marks a notice seen or read for this user; `claimed` is true only for the call that
// first did so (for "seen", only on notices meant to be announced as a toast).
api::Reply mark(api::Ctx& c, bool read) {
  json body = c.body();
  // The request carries no data, so any key in the body is refused.
  api::Fields(body).strict({});
  std::string newsId = c.param("newsId");
  db::Transaction tx(c.db, true);
  auto n = c.db.prepare("SELECT announce FROM news WHERE id = ? AND (org_id IS NULL OR org_id = ?)");
  n.bindAll(newsId, c.orgId());
  if (!n.step()) api::notFound("No encontramos el aviso.");
  bool announce = n.flag(0);
  auto s =
      c.db.prepare("SELECT seen_at, read_at, claimed FROM news_state WHERE user_id = ? AND org_id = ? AND news_id = ?");
  s.bindAll(c.me().id, c.orgId(), newsId);
  bool exists = s.step();
  bool wasSeen = exists && !s.isNull(0), wasRead = exists && !s.isNull(1), wasClaimed = exists && s.flag(2);
  std::string now = clock::nowIso();
  // For "seen" the answer rests on the stored claimed flag, not on seen_at, so of several open
  // tabs just one is told to show the toast.
  bool claimed = read ? !wasRead : (announce && !wasClaimed);
  // COALESCE keeps the first time stamps and MAX never lowers the claimed flag. Reading also marks
  // as seen: a notice first read at 10:05 gets both times, and a second read at 10:10 changes
  // neither. A "read" call passes false for claimed, so it does not use up the toast.
  c.db.run(
      "INSERT INTO news_state VALUES(?,?,?,?,?,?) ON CONFLICT(user_id, org_id, news_id) DO UPDATE SET "
      "seen_at = COALESCE(seen_at, excluded.seen_at), read_at = COALESCE(read_at, excluded.read_at), "
      "claimed = MAX(claimed, excluded.claimed)",
      c.me().id, c.orgId(), newsId, wasSeen ? std::optional<std::string>() : std::optional(now),
      read ? std::optional(now) : std::nullopt, !read && claimed);
  tx.commit();
  return api::ok({{"data", {{"claimed", claimed}}}});
}

}  // namespace

// Both POST routes share mark and differ only in the flag they pass.
void news(http::Router& r, App&) {
  r.add("GET", std::string(kOrg) + "/news", Access::Org, feed);
  r.add("POST", std::string(kOrg) + "/news/:newsId/seen", Access::Org, [](api::Ctx& c) { return mark(c, false); });
  r.add("POST", std::string(kOrg) + "/news/:newsId/read", Access::Org, [](api::Ctx& c) { return mark(c, true); });
}

}  // namespace veskar::routes
