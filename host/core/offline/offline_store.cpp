#include "offline/offline_store.h"

#include <charconv>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "offline/offline_validation.h"

namespace veskar::offline {

namespace {

// Order matters: the busy time-out must be in place before any statement
// can meet another connection's lock.
constexpr int kBusyTimeoutMs = 5000;
constexpr const char* kSettings =
    "PRAGMA foreign_keys = ON;"
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = FULL;";

// One immediate transaction: it takes the write lock at its start, so two
// connections opening a new file at once cannot interleave their DDL. It
// never alters an existing table.
constexpr const char* kSchemaScript = R"sql(
BEGIN IMMEDIATE;
CREATE TABLE IF NOT EXISTS offline_meta (
  key TEXT PRIMARY KEY NOT NULL,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS offline_cache (
  organization_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  register_id TEXT NOT NULL,
  cache_key TEXT NOT NULL,
  payload TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (organization_id, branch_id, register_id, cache_key)
);
CREATE TABLE IF NOT EXISTS offline_operations (
  id TEXT PRIMARY KEY NOT NULL,
  organization_id TEXT NOT NULL,
  branch_id TEXT NOT NULL,
  register_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  payload TEXT NOT NULL,
  state TEXT NOT NULL,
  attempt_count INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  last_error TEXT,
  conflict_json TEXT,
  depends_on TEXT
);
CREATE INDEX IF NOT EXISTS offline_operations_ready_idx
  ON offline_operations (organization_id, branch_id, register_id, state, created_at, id);
CREATE TABLE IF NOT EXISTS offline_audit (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  operation_id TEXT NOT NULL,
  from_state TEXT,
  to_state TEXT NOT NULL,
  detail TEXT,
  created_at TEXT NOT NULL
);
INSERT INTO offline_meta (key, value)
  SELECT 'schema_version', '1'
  WHERE NOT EXISTS (SELECT 1 FROM offline_meta WHERE key = 'schema_version');
COMMIT;
)sql";

// Switching a new file to WAL needs the file to itself, and SQLite answers
// "database is locked" at once instead of waiting when another connection
// is opening the same new file. Such answers are retried until `deadline`,
// the same five seconds a busy statement would wait; any other failure is
// final.
template <class Step>
Status retryWhileLocked(std::chrono::steady_clock::time_point deadline, Step step) {
  for (;;) {
    Status done = step();
    if (done.ok() || done.error().rfind("database is locked", 0) != 0 || std::chrono::steady_clock::now() >= deadline)
      return done;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Status runSchemaScript(Database& db) {
  Status done = db.execute(kSchemaScript);
  // A script that stopped half way leaves its transaction open; undo it so
  // the failure changes nothing.
  if (!done.ok() && db.inTransaction()) (void)db.execute("ROLLBACK;");
  return done;
}

}  // namespace

Status checkSchemaVersion(Database& db) {
  auto read = db.prepare("SELECT value FROM offline_meta WHERE key = 'schema_version'");
  if (!read.ok()) return read.failure();
  Statement& stmt = read.value();
  auto row = stmt.step();
  if (!row.ok()) return row.failure();
  std::optional<std::string> text = row.value() ? stmt.text(0) : std::nullopt;
  long long version = 0;
  bool whole = false;
  if (text) {
    const char* end = text->data() + text->size();
    auto [stop, ec] = std::from_chars(text->data(), end, version);
    whole = ec == std::errc() && stop == end;
  }
  if (!whole || version != kSchemaVersion) return Failure{message::kIncompatibleVersion};
  return succeeded();
}

Result<Database> openStore(const std::filesystem::path& storeDir) {
  std::error_code ec;
  std::filesystem::create_directories(storeDir, ec);
  if (ec) return Failure{ec.message()};

  auto opened = Database::open(storeDir / kStoreFileName);
  if (!opened.ok()) return opened;
  Database& db = opened.value();

  if (auto timeout = db.setBusyTimeout(kBusyTimeoutMs); !timeout.ok()) return timeout.failure();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  if (auto settings = retryWhileLocked(deadline, [&] { return db.execute(kSettings); }); !settings.ok())
    return settings.failure();
  if (auto schema = retryWhileLocked(deadline, [&] { return runSchemaScript(db); }); !schema.ok())
    return schema.failure();
  if (auto version = checkSchemaVersion(db); !version.ok()) return version.failure();
  return opened;
}

}  // namespace veskar::offline
