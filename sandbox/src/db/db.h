#pragma once
// Thin RAII layer over SQLite: connections, prepared statements and transactions.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::db {

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Null {};
inline constexpr Null null{};

// Prepared statements a connection keeps for the next use of the same SQL: preparing costs
// more than running most of the short queries of a request.
class StmtCache {
 public:
  StmtCache() = default;
  StmtCache(const StmtCache&) = delete;
  StmtCache& operator=(const StmtCache&) = delete;
  ~StmtCache();
  sqlite3_stmt* take(std::string_view sql);
  void giveBack(sqlite3_stmt* s);

 private:
  std::vector<sqlite3_stmt*> idle_;
};

class Stmt {
 public:
  Stmt(sqlite3* db, std::string_view sql, StmtCache* cache = nullptr);

  Stmt& bind(int index, std::int64_t value);
  // Without this overload an int would be ambiguous between the int64 and bool versions.
  Stmt& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Stmt& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Stmt& bind(int index, std::string_view value);
  Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  // Without this overload a string literal would pick the bool version, since pointer to bool
  // beats the conversion to string_view, and 1 would be stored.
  Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, Null);
  Stmt& bindBlob(int index, std::string_view bytes);
  template <typename T>
  Stmt& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, null);
  }
  template <typename... Args>
  Stmt& bindAll(const Args&... args) {
    // The fold runs left to right, so bindAll(a, b) binds a to parameter 1 and b to parameter 2.
    int i = 0;
    (bind(++i, args), ...);
    return *this;
  }

  // True while a row is available.
  bool step();
  void run() {
    while (step()) {
    }
  }
  // Ready to bind and run again (a statement prepared once for many rows).
  Stmt& reset() {
    sqlite3_reset(stmt_.get());
    return *this;
  }

  bool isNull(int col) const;
  std::int64_t i64(int col) const;
  bool flag(int col) const { return i64(col) != 0; }
  std::string text(int col) const;
  std::optional<std::string> optText(int col) const;
  std::optional<std::int64_t> optI64(int col) const;

 private:
  struct Finalizer {
    StmtCache* cache = nullptr;
    void operator()(sqlite3_stmt* s) const {
      if (cache)
        cache->giveBack(s);
      else
        sqlite3_finalize(s);
    }
  };
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class Connection {
 public:
  explicit Connection(const std::string& path);
  void exec(std::string_view sql);
  Stmt prepare(std::string_view sql) { return Stmt(db_.get(), sql, cache_.get()); }
  template <typename... Args>
  void run(std::string_view sql, const Args&... args) {
    prepare(sql).bindAll(args...).run();
  }
  std::int64_t changes() const { return sqlite3_changes(db_.get()); }
  sqlite3* raw() const { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* d) const { sqlite3_close_v2(d); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
  std::unique_ptr<StmtCache> cache_ = std::make_unique<StmtCache>();  // finalized before db_ closes
};

// Rolls back unless committed. `immediate` takes the write lock at once so that
// check-then-write sequences (idempotency, stock) cannot interleave. Writers of one database
// in this process queue on a mutex first: SQLite would make the second one sleep and retry
// (1, 2, 5, 10 ms...), which is what made a sale wait behind another at the counter.
class Transaction {
 public:
  Transaction(Connection& c, bool immediate);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& c_;
  std::unique_lock<std::mutex> writer_;
  bool done_ = false;
};

class WalCheckpointer;

// A small pool of connections to one database file; the log is copied into the file by a
// thread of the pool's own (db/checkpointer.h) rather than by the commit that fills it.
class Pool {
 public:
  explicit Pool(std::string path);
  ~Pool();

  class Lease {
   public:
    Lease(Pool& p, std::unique_ptr<Connection> c) : pool_(&p), conn_(std::move(c)) {}
    // The moved-from lease is left with a null conn_, so its destructor gives nothing back and the
    // connection returns once.
    Lease(Lease&& o) noexcept = default;
    ~Lease() {
      if (conn_) pool_->giveBack(std::move(conn_));
    }
    Connection& operator*() { return *conn_; }
    Connection* operator->() { return conn_.get(); }

   private:
    // Not owned: the pool must outlive its leases.
    Pool* pool_;
    std::unique_ptr<Connection> conn_;
  };

  Lease acquire();
  const std::string& path() const { return path_; }

 private:
  void giveBack(std::unique_ptr<Connection> c);
  std::string path_;
  std::mutex mu_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::unique_ptr<WalCheckpointer> checkpointer_;
};

// Next value of a named sequence (folios, customer codes); call inside a write transaction.
std::int64_t nextCounter(Connection& c, const std::string& scope);

}  // namespace veskar::db
