#include "db/db.h"

#include <map>

#include "db/checkpointer.h"

namespace veskar::db {

namespace {
constexpr std::size_t kCachedStatements = 256;

// SQLite counts every allocation under one process-wide mutex unless told not to, so two requests
// reading at once queue on it for each row; nothing here reads those counts. It can only be told
// before its first use, hence before the first connection opens.
void configureSqliteOnce() {
  static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)configured;
}
}  // namespace

StmtCache::~StmtCache() {
  for (sqlite3_stmt* s : idle_) sqlite3_finalize(s);
}

sqlite3_stmt* StmtCache::take(std::string_view sql) {
  // Most recently returned first: a request's statements come back in the order they run.
  for (auto it = idle_.rbegin(); it != idle_.rend(); ++it)
    if (std::string_view(sqlite3_sql(*it)) == sql) {
      sqlite3_stmt* s = *it;
      idle_.erase(std::next(it).base());
      return s;
    }
  return nullptr;
}

void StmtCache::giveBack(sqlite3_stmt* s) {
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (idle_.size() >= kCachedStatements) {
    sqlite3_finalize(idle_.front());
    idle_.erase(idle_.begin());
  }
  idle_.push_back(s);
}

Stmt::Stmt(sqlite3* db, std::string_view sql, StmtCache* cache) : db_(db), stmt_(nullptr, Finalizer{cache}) {
  sqlite3_stmt* raw = cache ? cache->take(sql) : nullptr;
  if (!raw) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), cache ? SQLITE_PREPARE_PERSISTENT : 0, &raw,
                           &tail) != SQLITE_OK)
      throw DbError(std::string("prepare: ") + sqlite3_errmsg(db) + " in " + std::string(sql));
    // Only a statement that is the whole text can be found again by its text.
    if (cache && tail && *tail) stmt_.get_deleter().cache = nullptr;
  }
  stmt_.reset(raw);
}

Stmt& Stmt::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_.get(), index, value);
  return *this;
}
Stmt& Stmt::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's buffer may go away
  // before step().
  sqlite3_bind_text(stmt_.get(), index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}
Stmt& Stmt::bind(int index, Null) {
  sqlite3_bind_null(stmt_.get(), index);
  return *this;
}
Stmt& Stmt::bindBlob(int index, std::string_view bytes) {
  sqlite3_bind_blob(stmt_.get(), index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return *this;
}

bool Stmt::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(std::string("step: ") + sqlite3_errmsg(db_));
}

bool Stmt::isNull(int col) const { return sqlite3_column_type(stmt_.get(), col) == SQLITE_NULL; }
std::int64_t Stmt::i64(int col) const { return sqlite3_column_int64(stmt_.get(), col); }
std::string Stmt::text(int col) const {
  const unsigned char* t = sqlite3_column_text(stmt_.get(), col);
  // Asked after sqlite3_column_text, so the length is that of the UTF-8 form; embedded zero bytes
  // survive too.
  int n = sqlite3_column_bytes(stmt_.get(), col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}
std::optional<std::string> Stmt::optText(int col) const {
  if (isNull(col)) return std::nullopt;
  return text(col);
}
std::optional<std::int64_t> Stmt::optI64(int col) const {
  if (isNull(col)) return std::nullopt;
  return i64(col);
}

Connection::Connection(const std::string& path) {
  configureSqliteOnce();
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db_.reset(raw);
  if (rc != SQLITE_OK) throw DbError(std::string("open: ") + (raw ? sqlite3_errmsg(raw) : "out of memory"));
  sqlite3_busy_timeout(raw, 10000);
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  // Reads map the file instead of copying each page through the small default cache: a search
  // over the whole catalog or a year of sales then reads what the system already holds.
  exec("PRAGMA mmap_size=1073741824; PRAGMA cache_size=-16384;");
}

void Connection::exec(std::string_view sql) {
  std::string s(sql);
  char* err = nullptr;
  if (sqlite3_exec(db_.get(), s.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "exec failed";
    sqlite3_free(err);
    throw DbError(msg);
  }
}

namespace {
std::mutex& writerMutex(sqlite3* db) {
  static std::mutex mapMu;
  static std::map<std::string, std::unique_ptr<std::mutex>> byFile;
  const char* file = sqlite3_db_filename(db, "main");
  std::lock_guard lock(mapMu);
  auto& m = byFile[file ? file : ""];
  if (!m) m = std::make_unique<std::mutex>();
  return *m;
}
}  // namespace

Transaction::Transaction(Connection& c, bool immediate) : c_(c) {
  if (immediate) writer_ = std::unique_lock(writerMutex(c.raw()));
  c_.exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}
Transaction::~Transaction() {
  if (!done_) {
    try {
      c_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}
void Transaction::commit() {
  c_.exec("COMMIT");
  done_ = true;
}

Pool::Pool(std::string path) : path_(std::move(path)), checkpointer_(std::make_unique<WalCheckpointer>(path_)) {}
Pool::~Pool() = default;

Pool::Lease Pool::acquire() {
  {
    std::lock_guard lock(mu_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
  }
  auto c = std::make_unique<Connection>(path_);
  // The pool's checkpointer keeps the log short; this is only the backstop should it fall behind.
  c->exec("PRAGMA wal_autocheckpoint=16000");
  return Lease(*this, std::move(c));
}

void Pool::giveBack(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mu_);
  // With 16 already idle, the returned connection is closed when c is destroyed.
  if (idle_.size() < 16) idle_.push_back(std::move(c));
}

std::int64_t nextCounter(Connection& c, const std::string& scope) {
  // A new scope starts at 1, then gives 2, 3 and so on. The upsert and the SELECT are separate
  // statements, so without a write transaction another connection could raise the value between
  // them.
  c.run("INSERT INTO counters VALUES(?, 1) ON CONFLICT(scope) DO UPDATE SET value = value + 1", scope);
  auto st = c.prepare("SELECT value FROM counters WHERE scope = ?");
  st.bindAll(scope);
  st.step();
  return st.i64(0);
}

}  // namespace veskar::db
