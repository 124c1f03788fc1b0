// Opening the store: folders, schema, version check, damaged and foreign
// files, the file boundary, concurrent connections and canonical JSON.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "offline/canonical_json.h"
#include "offline_test_support.h"

namespace offline_test {
namespace {

// One valid call of each of the eight commands, against an operation "op-1".
const std::pair<const char*, Json> kEveryCommand[] = {
    {"offline_initialize", Json::object()},
    {"offline_enqueue", Op{.id = "op-2"}.args()},
    {"offline_cache_put", cachePutArgs("k", 1)},
    {"offline_cache_get", cacheGetArgs("k")},
    {"offline_list_ready", {{"scope", scope()}}},
    {"offline_list_ready_all", Json::object()},
    {"offline_transition", transitionArgs("op-1", "syncing")},
    {"offline_queue_summary", Json::object()},
};

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string, so comparing against known text also catches a file that vanished.
std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The second call meets a store that already exists. It must give the same answer and leave one
// version row, not two.
TEST_F(StoreTest, InitializeCreatesTheFoldersAndTheSchemaOnce) {
  EXPECT_EQ(ok("offline_initialize"), 1);
  EXPECT_EQ(ok("offline_initialize"), 1);

  EXPECT_TRUE(fs::is_regular_file(storeFile()));
  // The name filter leaves out SQLite's own entries, whose names begin with sqlite_, such as the
  // sequence table and automatic indexes.
  EXPECT_EQ(sql("SELECT type, name FROM sqlite_master WHERE name LIKE 'offline%' ORDER BY name"),
            Json::parse(R"([["table", "offline_audit"], ["table", "offline_cache"], ["table", "offline_meta"],
                            ["table", "offline_operations"], ["index", "offline_operations_ready_idx"]])"));
  EXPECT_EQ(sql("SELECT key, value FROM offline_meta"), Json::parse(R"([["schema_version", "1"]])"));
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
  // Audit ids are never reused, which needs AUTOINCREMENT's sequence table.
  EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"), "1");
  // Column order is part of the check. SQLite can seek in an index only by a leading run of its
  // columns, so the same columns in another order would serve different queries.
  EXPECT_EQ(sql("SELECT name FROM pragma_index_info('offline_operations_ready_idx') ORDER BY seqno"),
            Json::parse(R"([["organization_id"], ["branch_id"], ["register_id"], ["state"], ["created_at"],
                            ["id"]])"));
}

TEST_F(StoreTest, AnyCommandCreatesTheStoreWhenItIsTheFirst) {
  for (const auto& [name, args] : kEveryCommand) {
    if (std::string_view(name) == "offline_transition") continue;  // needs an operation
    // Each command has to meet a folder where nothing has run before, so the fixture is torn down
    // and set up again by hand inside the loop. The table is replaced as well, because SetUp
    // registers the commands anew for the new folder.
    TearDown();
    table_ = veskar::CommandTable();
    SetUp();
    ok(name, args);
    EXPECT_EQ(scalar("SELECT value FROM offline_meta WHERE key = 'schema_version'"), "1") << name;
  }
}

TEST_F(StoreTest, AnotherSchemaVersionStopsEveryCommand) {
  // Creates the store while its version is still accepted, and gives the transition in
  // kEveryCommand an existing "op-1" to act on.
  ok("offline_enqueue", Op{.id = "op-1"}.args());
  // "1.0" equals 1 as a number but is still refused, so only the exact text "1" passes. "uno"
  // covers a value that is no number at all.
  for (const char* version : {"2", "0", "1.0", "uno"}) {
    sql(std::string("UPDATE offline_meta SET value = '") + version + "'");
    for (const auto& [name, args] : kEveryCommand) {
      EXPECT_EQ(error(name, args), "La versión local de Offline/Sync no es compatible.") << name << " " << version;
    }
  }
  // Refused commands must leave no trace: op-1 is still pending though a transition to syncing was
  // tried, op-2 was not added, the cache is empty, and the single audit row comes from the enqueue
  // at the top.
  EXPECT_EQ(sql("SELECT id, state FROM offline_operations"), Json::parse(R"([["op-1", "pending"]])"));
  EXPECT_EQ(scalar("SELECT count(*) FROM offline_cache"), "0");
  EXPECT_EQ(scalar("SELECT count(*) FROM offline_audit"), "1");
}

TEST_F(StoreTest, AFileThatIsNoDatabaseAnswersTheDatabaseErrorAndStaysAsItWas) {
  fs::create_directories(storeDir_);
  const std::string text = "Esto no es una base de datos, sino una nota.\n";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a command opens it.
  std::ofstream(storeFile(), std::ios::binary) << text;
  for (const auto& [name, args] : kEveryCommand) EXPECT_EQ(error(name, args), "file is not a database") << name;
  EXPECT_EQ(fileBytes(storeFile()), text);
}

TEST_F(StoreTest, AForeignDatabaseAnswersTheDatabaseErrorAndGainsNoTables) {
  // The store is first opened successfully and then swapped for another file under the same
  // command table. A command that trusted an earlier success instead of looking at the file would
  // get past this test.
  ok("offline_initialize");
  fs::remove_all(storeDir_);
  fs::create_directories(storeDir_);
  // Shares a table name with the real schema but has neither a key nor a value column. The folder
  // is made beforehand because this connection bypasses the commands that would create it.
  sql("CREATE TABLE offline_meta (name TEXT, setting TEXT)");
  for (const auto& [name, args] : kEveryCommand) {
    const std::string text = error(name, args);
    EXPECT_NE(text.find("offline_meta"), std::string::npos) << name << ": " << text;
  }
  // The schema script ran in one transaction and was undone as a whole.
  EXPECT_EQ(sql("SELECT name FROM sqlite_master"), Json::parse(R"([["offline_meta"]])"));
}

TEST_F(StoreTest, UnusableFolderAnswersTheSystemError) {
  fs::create_directories(root_ / "data");
  // A plain file takes the place of one of the store's parent folders, so the folders below it
  // can't be created.
  std::ofstream(root_ / "data" / "com.veskar.pos.desktop") << "a file where a folder should be";
  for (const auto& [name, args] : kEveryCommand) {
    const std::string text = error(name, args);
    // The wording comes from the system and may vary, so the test asks only for some text that
    // isn't the version message.
    EXPECT_FALSE(text.empty()) << name;
    EXPECT_EQ(text.find("La versión"), std::string::npos) << name;
  }
  // Argument checks still come first.
  EXPECT_EQ(error("offline_list_ready", {{"scope", scope("")}}), "El alcance local de sincronización no es válido.");
}

// Feeds path-like text through every free field: detail, conflict, cache key and payload. The
// store folder lies three levels below root_, so a key such as "../../../outside" used as a path
// would land at root_/outside, where the scan below finds it.
TEST_F(StoreTest, CommandsWriteOnlyInsideTheStoreFolder) {
  ok("offline_enqueue", Op{.id = "op-1"}.args());
  ok("offline_transition", transitionArgs("op-1", "conflict", "../../fuera", {{"path", "/tmp/x"}}));
  for (const char* key : {"../../../outside", "/absolute/path", "..", "C:\\Windows\\x"}) {
    ok("offline_cache_put", cachePutArgs(key, key));
    ok("offline_cache_get", cacheGetArgs(key));
  }
  // Only where the commands write matters here, not what they answer.
  for (const auto& [name, args] : kEveryCommand) (void)call(name, args);

  std::vector<std::string> outside;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    // Only files directly in the store folder are accepted; one in a subfolder of it counts as
    // outside too. Directories are skipped because the store's parent folders are expected.
    if (entry.path().parent_path() != storeDir_ && !entry.is_directory()) outside.push_back(entry.path().string());
  }
  EXPECT_EQ(outside, std::vector<std::string>());
  for (const auto& entry : fs::directory_iterator(storeDir_)) {
    // A prefix match, since SQLite keeps companions such as -wal and -shm beside the main file.
    EXPECT_EQ(entry.path().filename().string().rfind("offline-sync.sqlite3", 0), 0u) << entry.path();
  }
}

// The one failure a busy store may answer: a lock still held after the
// five-second wait. Under a slow disk a reader can lose the race for the
// schema script's write lock that long; nothing else may go wrong.
constexpr const char* kLockTimeout = "database is locked";

TEST_F(StoreTest, ReadersOnWorkerThreadsRunBesideAWriter) {
  ok("offline_initialize");
  constexpr int kWrites = 60;
  std::atomic<bool> writing = true;
  std::mutex failuresMutex;
  std::vector<std::string> failures;
  // Sorts outcomes for all three threads: success is true, a lock timeout is false but tolerated,
  // and any other error is also recorded. The mutex guards the list, which the threads share.
  auto succeeded = [&](const veskar::Result<Json>& out) {
    if (out.ok()) return true;
    std::lock_guard lock(failuresMutex);
    if (out.error() != kLockTimeout) failures.push_back(out.error());
    return false;
  };

  // Each read sees one committed state, so what it sees never goes back.
  auto readQueue = [&] {
    // The writer only adds operations, so the ready list may grow or stay equal between two reads
    // but never shrink. A timed-out read is skipped and leaves the mark where it was.
    std::size_t seen = 0;
    while (writing) {
      auto out = call("offline_list_ready", {{"scope", scope()}});
      if (!succeeded(out)) continue;
      EXPECT_GE(out.value().size(), seen);
      seen = out.value().size();
    }
  };
  auto readCache = [&] {
    // Starts below the first counter value, 0. A null answer means the counter has not been put
    // yet and is no step back.
    std::int64_t seen = -1;
    while (writing) {
      auto out = call("offline_cache_get", cacheGetArgs("counter"));
      if (!succeeded(out) || out.value().is_null()) continue;
      EXPECT_GE(out.value().at("n").get<std::int64_t>(), seen);
      seen = out.value().at("n").get<std::int64_t>();
    }
  };
  // Only writes that succeeded count, so the final checks hold even if some timed out.
  std::size_t queued = 0;
  std::int64_t lastPut = -1;
  {
    std::jthread queueReader(readQueue);
    std::jthread cacheReader(readCache);
    for (int i = 0; i < kWrites; ++i) {
      char at[32];
      // Gives each operation its own second: i = 59 becomes 10:00:59, and i = 61 would carry over
      // to 10:01:01.
      std::snprintf(at, sizeof at, "2026-01-01T10:%02d:%02dZ", i / 60, i % 60);
      if (succeeded(call("offline_enqueue", Op{.id = "op-" + std::to_string(i), .createdAt = at}.args()))) ++queued;
      if (succeeded(call("offline_cache_put", cachePutArgs("counter", {{"n", i}})))) lastPut = i;
    }
    // Must happen before the block ends. The jthreads join there, and their loops stop only once
    // this is false.
    writing = false;
  }
  EXPECT_EQ(failures, std::vector<std::string>());
  // Without this, a run in which every enqueue timed out would pass the next check as 0 equals 0.
  EXPECT_GT(queued, 0u);
  EXPECT_EQ(ok("offline_list_ready", {{"scope", scope()}}).size(), queued);
  EXPECT_EQ(ok("offline_cache_get", cacheGetArgs("counter")), Json({{"n", lastPut}}));
}

TEST_F(StoreTest, ACommandWaitsForALockHeldByAnotherConnection) {
  ok("offline_initialize");
  auto holder = veskar::offline::Database::open(storeFile());
  ASSERT_TRUE(holder.ok());
  // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, and the open
  // transaction keeps it until the COMMIT below.
  ASSERT_TRUE(holder.value().execute("BEGIN IMMEDIATE; INSERT INTO offline_meta VALUES ('held', 'yes');").ok());

  // Declared before the reader so that an early return from an ASSERT joins the thread while this
  // variable still exists. It is read only after the join.
  veskar::Result<Json> outcome = veskar::Json(nullptr);
  std::jthread reader([&] { outcome = call("offline_list_ready", {{"scope", scope()}}); });
  // Give the reader time to meet the lock: it must wait for it, not fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(holder.value().execute("COMMIT;").ok());
  reader.join();
  EXPECT_TRUE(outcome.ok()) << outcome.error();
}

TEST_F(StoreTest, ConnectionsOpeningANewStoreTogetherAllSucceed) {
  constexpr int kThreads = 4;
  // Sized up front, so each thread writes only its own element and no lock is needed. The thread
  // takes t by value because the loop goes on changing it.
  std::vector<veskar::Result<Json>> outcomes(kThreads, veskar::Json(nullptr));
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back(
          [&, t] { outcomes[t] = call("offline_enqueue", Op{.id = "op-" + std::to_string(t)}.args()); });
  }
  for (const auto& out : outcomes) EXPECT_TRUE(out.ok()) << out.error();
  // All four operations are present, and the single offline_meta row shows that connections racing
  // to create the schema did not repeat the version entry.
  EXPECT_EQ(ok("offline_queue_summary"), Json::array({kThreads, 0}));
  EXPECT_EQ(scalar("SELECT count(*) FROM offline_meta"), "1");
}

TEST_F(StoreTest, CanonicalJsonOrdersKeysByUtf8BytesAtEveryDepthAndKeepsArrayOrder) {
  // Byte order differs from UTF-16 order (what a JavaScript sort gives) for
  // characters beyond the BMP: U+FFFD sorts before U+1F600 here.
  const Json value = Json::parse(R"({
    "😀": 1, "\uFFFD": 2, "é": 3, "z": 4, "b": 5, "ab": 6, "a": 7, "Z": 8, "": 9,
    "list": [ {"y": 1, "x": [ {"d": 0, "c": 0} ]}, 3, "s" ],
    "nested": {"β": {"k2": null, "k1": true}, "α": 1.5}
  })");
  auto text = veskar::offline::canonicalJson(value);
  ASSERT_TRUE(text.ok()) << text.error();
  // Top-level order follows the first bytes: "" comes first, then Z (5A), a (61), z (7A), é (C3),
  // U+FFFD (EF) and the emoji (F0). "a" precedes "ab" as its prefix. U+FFFD is spelled as bytes in
  // an ordinary literal because raw strings process no escapes.
  const std::string expected = R"({"":9,"Z":8,"a":7,"ab":6,"b":5,"list":[{"x":[{"c":0,"d":0}],"y":1},3,"s"],)"
                               R"("nested":{"α":1.5,"β":{"k1":true,"k2":null}},"z":4,"é":3,")"
                               "\xEF\xBF\xBD"
                               R"(":2,"😀":1})";
  EXPECT_EQ(text.value(), expected);

  // Both write paths must store exactly this canonical text, not merely equivalent JSON.
  ok("offline_cache_put", cachePutArgs("k", value));
  ok("offline_enqueue", Op{.id = "op-1", .payload = value}.args());
  EXPECT_EQ(scalar("SELECT payload FROM offline_cache"), expected);
  EXPECT_EQ(scalar("SELECT payload FROM offline_operations"), expected);
}

}  // namespace
}  // namespace offline_test
