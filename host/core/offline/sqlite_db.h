#pragma once
// Thin RAII ownership of a SQLite connection and its prepared statements.
// Every failure carries SQLite's own message, which the store answers as is.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace veskar::offline {

class Statement {
 public:
  // Parameters are numbered from 1, as in SQL.
  Statement& bind(int index, std::string_view text);
  Statement& bindNullable(int index, const std::optional<std::string>& textOrNull);
  Statement& bind(int index, std::int64_t number);

  // True when a row is ready to read, false when the statement is done.
  Result<bool> step();
  // Runs a statement that returns no rows to its end.
  Status run();

  std::optional<std::string> text(int column) const;  // nullopt for SQL NULL
  std::int64_t integer(int column) const;
  int columnCount() const;

 private:
  friend class Database;
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Failure lastError() const;
  void noteBind(int rc);

  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
  int bindError_ = SQLITE_OK;
};

class Database {
 public:
  // Opens read-write, creating the file when absent.
  static Result<Database> open(const std::filesystem::path& file);

  // Runs a script of one or more statements without parameters.
  Status execute(const char* sql);
  Result<Statement> prepare(std::string_view sql);
  Status setBusyTimeout(int milliseconds);
  // True while a transaction is open on this connection.
  bool inTransaction() const;
  // True when the file at the opened path is no longer the one this
  // connection writes to (removed, renamed or replaced).
  bool fileHasMoved() const;

 private:
  struct Close {
    // close_v2 so a statement that somehow outlived us cannot leak the handle.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit Database(sqlite3* db) : db_(db) {}
  Failure lastError() const;

  std::unique_ptr<sqlite3, Close> db_;
};

}  // namespace veskar::offline
