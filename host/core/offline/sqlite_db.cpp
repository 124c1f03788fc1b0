/*
 * Turns SQLite's C calls into results that carry either a value or SQLite's message. A Database
 * opens the file and prepares Statements; a Statement is then bound, stepped and read one row at a
 * time. Binds return the statement for chaining instead of a result, so the first bind error is
 * stored and surfaces at the next step or run.
 */
#include "offline/sqlite_db.h"

namespace veskar::offline {

Result<Database> Database::open(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const std::u8string name = file.u8string();
  const int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite hands out a handle even when opening fails; it must still be closed.
  Database db(raw);
  if (rc != SQLITE_OK) {
    // Without a handle, which happens when SQLite cannot allocate one, there is no connection to
    // ask for a message, so the code's general text is used.
    return raw ? db.lastError() : Failure{sqlite3_errstr(rc)};
  }
  return db;
}

Failure Database::lastError() const { return Failure{sqlite3_errmsg(db_.get())}; }

Status Database::execute(const char* sql) {
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) return lastError();
  return succeeded();
}

Result<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  // The length is passed, so the view need not end in a NUL. Only the first statement in the text
  // is compiled.
  const int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement stmt(raw);
  if (rc != SQLITE_OK) return lastError();
  return stmt;
}

Status Database::setBusyTimeout(int milliseconds) {
  if (sqlite3_busy_timeout(db_.get(), milliseconds) != SQLITE_OK) return lastError();
  return succeeded();
}

bool Database::fileHasMoved() const {
  int moved = 0;
  // A file system that cannot tell counts as moved: reopening is always safe.
  if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return true;
  return moved != 0;
}

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

void Statement::noteBind(int rc) {
  if (bindError_ == SQLITE_OK && rc != SQLITE_OK) bindError_ = rc;
}

Statement& Statement::bind(int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty text must stay an empty text.
  const char* data = text.data() ? text.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before the
  // step.
  noteBind(sqlite3_bind_text64(stmt_.get(), index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bindNullable(int index, const std::optional<std::string>& textOrNull) {
  if (!textOrNull) {
    noteBind(sqlite3_bind_null(stmt_.get(), index));
    return *this;
  }
  return bind(index, std::string_view(*textOrNull));
}

Statement& Statement::bind(int index, std::int64_t number) {
  noteBind(sqlite3_bind_int64(stmt_.get(), index, number));
  return *this;
}

Failure Statement::lastError() const { return Failure{sqlite3_errmsg(sqlite3_db_handle(stmt_.get()))}; }

Result<bool> Statement::step() {
  // A parameter whose bind failed would otherwise run as NULL and write or match the wrong thing.
  if (bindError_ != SQLITE_OK) return Failure{sqlite3_errstr(bindError_)};
  switch (sqlite3_step(stmt_.get())) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      return lastError();
  }
}

Status Statement::run() {
  for (;;) {
    auto row = step();
    if (!row.ok()) return row.failure();
    if (!row.value()) return succeeded();
  }
}

std::optional<std::string> Statement::text(int column) const {
  // The type is asked first, since it is undefined once sqlite3_column_text has converted the
  // value.
  if (sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL) return std::nullopt;
  const auto* data = sqlite3_column_text(stmt_.get(), column);
  if (!data) return std::string();  // an empty text may come back as a null pointer
  // Asked after the text, so it is the length of the UTF-8 form; bytes after an embedded NUL are
  // kept.
  const int size = sqlite3_column_bytes(stmt_.get(), column);
  return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_.get()); }

}  // namespace veskar::offline
