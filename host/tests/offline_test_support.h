/*
 * Builds command arguments with defaults, so a test spells out only what it is about, then runs
 * commands and inspects their effect. ok() and error() pass through call() into the command table,
 * while sql() and scalar() open a separate connection that sees committed data only and skips the
 * commands' own checks. SetUp registers the commands but does not create the store folder; that is
 * left to the first command, so a test that uses sql() earlier must create the folder itself.
 */
#pragma once
// Shared fixture of the offline store tests: a fresh temporary folder per
// test, the store commands registered on it, and direct SQL access to the
// file for looking at (or damaging) what the commands wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "bridge/command_table.h"
#include "offline/offline_commands.h"
#include "offline/sqlite_db.h"

namespace offline_test {

using veskar::Json;
namespace fs = std::filesystem;

inline fs::path makeTempDir() {
  std::random_device random;
  // create_directory returns false when the name is already taken, and the loop then draws another
  // number. Other failures, such as a missing parent folder, throw and so end the loop.
  for (;;) {
    fs::path dir = fs::temp_directory_path() / ("veskar-offline-" + std::to_string(random()));
    if (fs::create_directory(dir)) return dir;
  }
}

inline Json scope(std::string org = "org-1", std::string branch = "branch-1", std::string reg = "register-1") {
  return {{"organizationId", org}, {"branchId", branch}, {"registerId", reg}};
}

// Made for designated initializers, which must follow the order of declaration: id, then payload,
// then createdAt. Only id lacks a useful default.
struct Op {
  std::string id;
  Json payload = {{"total", "10.0000"}};
  std::string createdAt = "2026-01-01T10:00:00Z";
  Json dependsOn = Json::array();
  // Qualified because the member hides the function of the same name inside this struct.
  Json scope = offline_test::scope();
  std::string kind = "complete_sale";

  // Wrapped in "input", as in cachePutArgs; transitionArgs and cacheGetArgs put their fields at
  // the top level.
  Json args() const {
    return {{"input",
             {{"id", id},
              {"scope", scope},
              {"kind", kind},
              {"payload", payload},
              {"createdAt", createdAt},
              {"dependsOn", dependsOn}}}};
  }
};

// Detail and conflict are sent as explicit nulls when not given, not left out.
inline Json transitionArgs(std::string id, std::string state, Json detail = nullptr, Json conflict = nullptr,
                           std::string updatedAt = "2026-01-01T11:00:00Z") {
  return {{"id", id}, {"state", state}, {"detail", detail}, {"conflict", conflict}, {"updatedAt", updatedAt}};
}

inline Json cachePutArgs(std::string key, Json payload, Json scope = offline_test::scope(),
                         std::string updatedAt = "2026-01-01T10:00:00Z") {
  return {{"input", {{"scope", scope}, {"cacheKey", key}, {"payload", payload}, {"updatedAt", updatedAt}}}};
}

inline Json cacheGetArgs(std::string key, Json scope = offline_test::scope()) {
  return {{"scope", scope}, {"cacheKey", key}};
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = makeTempDir();
    storeDir_ = root_ / "data" / "com.veskar.pos.desktop" / "production";
    veskar::registerOfflineCommands(table_, storeDir_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing, so leftovers in the temporary
    // folder don't fail a test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path storeFile() const { return storeDir_ / "offline-sync.sqlite3"; }

  veskar::Result<Json> call(std::string_view name, const Json& args = Json::object()) const {
    return veskar::invokeNow(table_, name, args);
  }
  // The command's value; a failure fails the test.
  Json ok(std::string_view name, const Json& args = Json::object()) const {
    auto out = call(name, args);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(out.ok()) << name << " failed: " << out.error();
    return out.value();
  }
  // The command's failure text; a success fails the test.
  std::string error(std::string_view name, const Json& args = Json::object()) const {
    auto out = call(name, args);
    EXPECT_FALSE(out.ok()) << name << " succeeded with " << out.value().dump();
    return out.error();
  }

  // Rows of a query on the store file: each cell is a string or null.
  Json sql(const std::string& query) const {
    // A fresh connection per query, closed on return, so no lock lingers between calls. Failures
    // throw, which ends the test with the database's message.
    auto db = veskar::offline::Database::open(storeFile());
    if (!db.ok()) throw std::runtime_error(db.error());
    auto stmt = db.value().prepare(query);
    if (!stmt.ok()) throw std::runtime_error(stmt.error());
    Json rows = Json::array();
    for (;;) {
      auto more = stmt.value().step();
      if (!more.ok()) throw std::runtime_error(more.error());
      // Statements without rows, such as CREATE or UPDATE, do their work in the first step and end
      // here with an empty array.
      if (!more.value()) return rows;
      Json row = Json::array();
      for (int c = 0; c < stmt.value().columnCount(); ++c) {
        // Numbers arrive as text too, which is why tests compare counts with "1" and not 1.
        auto text = stmt.value().text(c);
        row.push_back(text ? Json(*text) : Json(nullptr));
      }
      rows.push_back(row);
    }
  }
  // For queries that give at least one row; no row or a NULL in the first cell throws.
  std::string scalar(const std::string& query) const { return sql(query).at(0).at(0).get<std::string>(); }

  fs::path root_;
  fs::path storeDir_;
  veskar::CommandTable table_;
};

}  // namespace offline_test
