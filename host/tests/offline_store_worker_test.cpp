// The store commands through the dispatcher: one store thread answers them in
// the order they were sent, the event thread never waits on the disk, and
// queued writes are finished before the store goes.
#include <future>
#include <optional>
#include <thread>

#include "bridge/dispatcher.h"
#include "offline_test_support.h"
#include "queue_event_thread.h"

namespace offline_test {
namespace {

using veskar::Result;
using Answer = std::pair<std::string, Json>;  // (tag, value or {error})

class StoreWorkerTest : public StoreTest {
 protected:
  // Records each answer (value, or error text) in the order they arrive.
  auto collect(std::string tag) {
    return [this, tag](const Result<Json>& out) {
      answers_.emplace_back(tag, out.ok() ? out.value() : Json({{"error", out.error()}}));
    };
  }
  veskar_test::QueueEventThread events_;
  std::vector<Answer> answers_;
};

TEST_F(StoreWorkerTest, AReadSentWithoutWaitingSeesTheWritesSentBeforeIt) {
  veskar::Dispatcher dispatcher(table_, events_);
  constexpr int kRounds = 20;
  for (int i = 0; i < kRounds; ++i) {
    dispatcher.dispatch("offline_cache_put", cachePutArgs("k", {{"n", i}}), collect("put"));
    dispatcher.dispatch("offline_cache_get", cacheGetArgs("k"), collect("get " + std::to_string(i)));
  }
  dispatcher.dispatch("offline_enqueue", Op{.id = "op-1"}.args(), collect("enqueue"));
  dispatcher.dispatch("offline_list_ready_all", Json::object(), collect("ready"));
  dispatcher.dispatch("offline_queue_summary", Json::object(), collect("summary"));
  events_.drain(2 * kRounds + 3);

  ASSERT_EQ(answers_.size(), 2u * kRounds + 3);
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_EQ(answers_[2 * i], Answer("put", nullptr));
    EXPECT_EQ(answers_[2 * i + 1], Answer("get " + std::to_string(i), Json({{"n", i}})));
  }
  EXPECT_EQ(answers_[2 * kRounds].second, nullptr);
  EXPECT_EQ(answers_[2 * kRounds + 1].second.size(), 1u);
  EXPECT_EQ(answers_[2 * kRounds + 2].second, Json::array({1, 0}));
}

TEST_F(StoreWorkerTest, TheEventThreadAnswersWhileAWriteWaitsForTheDisk) {
  table_.add("ping", veskar::RunsOn::EventThread, [](const Json&) { return [] { return Json("pong"); }; });
  veskar::Dispatcher dispatcher(table_, events_);
  ok("offline_initialize");
  // Another connection holds the write lock: the enqueue must wait for it.
  auto holder = veskar::offline::Database::open(storeFile());
  ASSERT_TRUE(holder.ok());
  ASSERT_TRUE(holder.value().execute("BEGIN IMMEDIATE; INSERT INTO offline_meta VALUES ('held', 'yes');").ok());

  dispatcher.dispatch("offline_enqueue", Op{.id = "op-1"}.args(), collect("enqueue"));
  dispatcher.dispatch("ping", Json::object(), collect("ping"));
  // Both calls returned while the lock is still held: only the ping answered.
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0], Answer("ping", "pong"));

  ASSERT_TRUE(holder.value().execute("COMMIT;").ok());
  events_.drain(1);
  ASSERT_EQ(answers_.size(), 2u);
  EXPECT_EQ(answers_[1], Answer("enqueue", nullptr));
  EXPECT_EQ(scalar("SELECT state FROM offline_operations WHERE id = 'op-1'"), "pending");
}

TEST_F(StoreWorkerTest, WritesStillQueuedWhenTheHostClosesReachTheFile) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  table_.add("hold", veskar::RunsOn::StoreWorker, [released](const Json&) {
    return [released] {
      released.wait();
      return Json(nullptr);
    };
  });
  constexpr int kSales = 5;
  std::optional<veskar::Dispatcher> dispatcher(std::in_place, table_, events_);
  dispatcher->dispatch("hold", Json::object(), collect("hold"));
  for (int i = 0; i < kSales; ++i)
    dispatcher->dispatch("offline_enqueue", Op{.id = "op-" + std::to_string(i)}.args(), collect("enqueue"));
  dispatcher->dispatch("offline_cache_put", cachePutArgs("k", "last"), collect("put"));

  std::promise<void> closing;
  std::jthread host([&] {
    closing.set_value();
    dispatcher.reset();  // waits for the store thread to finish its queue
  });
  closing.get_future().wait();
  release.set_value();
  host.join();

  EXPECT_EQ(scalar("SELECT count(*) FROM offline_operations"), std::to_string(kSales));
  EXPECT_EQ(scalar("SELECT count(*) FROM offline_audit"), std::to_string(kSales));
  EXPECT_EQ(scalar("SELECT payload FROM offline_cache WHERE cache_key = 'k'"), "\"last\"");
}

TEST_F(StoreWorkerTest, AFailureComesBackAsTheCommandsOneText) {
  veskar::Dispatcher dispatcher(table_, events_);
  const struct {
    const char* command;
    Json args;
    const char* text;
  } cases[] = {
      {"offline_transition", transitionArgs("ghost", "synced"), "La operación offline no existe."},
      {"offline_cache_put", cachePutArgs("", 1), "La clave de caché no es válida."},
      {"offline_enqueue", Op{.id = "op_1"}.args(), "La operación offline no está permitida."},
  };
  for (const auto& c : cases) dispatcher.dispatch(c.command, c.args, collect(c.command));
  events_.drain(std::size(cases));
  ASSERT_EQ(answers_.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(answers_[i], Answer(cases[i].command, Json({{"error", cases[i].text}})));

  // A store that stops speaking version 1 fails the kept connection too, and
  // the next command after the file is mended opens it afresh.
  sql("UPDATE offline_meta SET value = '2' WHERE key = 'schema_version'");
  dispatcher.dispatch("offline_queue_summary", Json::object(), collect("old"));
  events_.drain(1);
  EXPECT_EQ(answers_.back().second, Json({{"error", "La versión local de Offline/Sync no es compatible."}}));
  sql("UPDATE offline_meta SET value = '1' WHERE key = 'schema_version'");
  dispatcher.dispatch("offline_queue_summary", Json::object(), collect("mended"));
  events_.drain(1);
  EXPECT_EQ(answers_.back().second, Json::array({0, 0}));
}

}  // namespace
}  // namespace offline_test
