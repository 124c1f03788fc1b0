/*
 * Drives the dispatcher with small command tables and a queue that stands in for the event thread.
 * A handler works in two steps: the outer function reads the arguments and returns a job, and the
 * job then runs where RunsOn says. Answers from background jobs are posted to the queue and reach
 * their callback only when the test drains it, so results are checked after drain(). The last test
 * covers runOnLargeStack on its own.
 */
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/app_context.h"
#include "bridge/args.h"
#include "queue_event_thread.h"

using veskar::Json;
using veskar::Result;
using veskar::RunsOn;

namespace {

using veskar_test::QueueEventThread;

TEST(Dispatcher, AnswersEveryCallOnTheEventThreadExactlyOnce) {
  const auto eventThread = std::this_thread::get_id();
  // Written by two handlers without a lock. The test reads it before it dispatches on_worker, so
  // the two threads never touch it at once.
  std::thread::id handlerThread;
  bool handlerRan = false;
  veskar::CommandTable table;
  table.add("on_event", RunsOn::EventThread, [&](const Json&) {
    return [&] {
      handlerThread = std::this_thread::get_id();
      return Json(1);
    };
  });
  table.add("on_worker", RunsOn::Worker, [&](const Json&) {
    return [&] {
      handlerThread = std::this_thread::get_id();
      return Json(2);
    };
  });
  // The argument is read in the outer step and the job keeps its own copy of n; 4 comes back as
  // 40.
  table.add("blocking", RunsOn::BlockingWorker, [](const Json& a) {
    veskar::ArgReader r("blocking", a);
    auto n = r.integer("n", 0, 10);
    return [n] { return Json(n * 10); };
  });
  // The integer key is refused in the outer step, so the job that would set handlerRan must not
  // run.
  table.add("must_not_run", RunsOn::Worker, [&](const Json& a) {
    veskar::ArgReader r("must_not_run", a);
    r.string("key");
    return [&] {
      handlerRan = true;
      return Json(nullptr);
    };
  });

  QueueEventThread events;
  veskar::Dispatcher dispatcher(table, events);
  // A list, because a second answer to the same call would vanish in a map; five calls must leave
  // exactly five entries. It needs no lock while replies stay on the event thread.
  std::vector<std::pair<std::string, Json>> answers;
  std::vector<std::thread::id> replyThreads;
  auto collect = [&](std::string tag) {
    return [&, tag](const Result<Json>& o) {
      replyThreads.push_back(std::this_thread::get_id());
      answers.emplace_back(tag, o.ok() ? o.value() : Json(o.error()));
    };
  };

  dispatcher.dispatch("on_event", Json::object(), collect("event"));
  EXPECT_EQ(handlerThread, eventThread);  // ran in place
  dispatcher.dispatch("on_worker", Json::object(), collect("worker"));
  dispatcher.dispatch("blocking", Json{{"n", 4}}, collect("blocking"));
  dispatcher.dispatch("must_not_run", Json{{"key", 5}}, collect("bad"));
  dispatcher.dispatch("nope", Json::object(), collect("unknown"));
  events.drain(2);  // the two background answers come back through the event thread

  ASSERT_EQ(answers.size(), 5u);
  for (auto id : replyThreads) EXPECT_EQ(id, eventThread);
  EXPECT_FALSE(handlerRan);
  std::map<std::string, Json> byTag(answers.begin(), answers.end());
  EXPECT_EQ(byTag["event"], 1);
  EXPECT_EQ(byTag["worker"], 2);
  EXPECT_EQ(byTag["blocking"], 40);
  EXPECT_EQ(byTag["bad"], "invalid args `key` for command `must_not_run`: invalid type: integer, expected a string");
  EXPECT_EQ(byTag["unknown"], "Command nope not found");
}

// The exception leaves the job on a worker thread and must arrive as an error result carrying its
// what() text.
TEST(Dispatcher, AHandlerThatThrowsStillAnswersWithItsText) {
  veskar::CommandTable table;
  table.add("boom", RunsOn::Worker,
            [](const Json&) { return []() -> Result<Json> { throw std::runtime_error("disk I/O error"); }; });
  QueueEventThread events;
  veskar::Dispatcher dispatcher(table, events);
  std::string error;
  dispatcher.dispatch("boom", Json::object(), [&](const Result<Json>& o) { error = o.error(); });
  events.drain(1);
  EXPECT_EQ(error, "disk I/O error");
}

// The gate is locked before the dispatch and released only after the dispatcher is destroyed. A
// destructor that waited for blocking jobs would therefore hang this test.
TEST(Dispatcher, ABlockingCallThatEndsAfterTheDispatcherIsGoneAnswersNobody) {
  std::mutex gate;
  std::unique_lock held(gate);  // the "browser" answers only when released
  veskar::CommandTable table;
  table.add("wait", RunsOn::BlockingWorker, [&](const Json&) {
    return [&] {
      std::lock_guard wait(gate);
      return Json(1);
    };
  });
  QueueEventThread events;
  // The reply holds a copy of this pointer, so `watch` expires only once the reply is destroyed.
  // The test must drop its own copy first, or the wait loop would not end.
  auto sentinel = std::make_shared<int>(0);
  std::weak_ptr<int> watch = sentinel;
  bool answered = false;
  {
    veskar::Dispatcher dispatcher(table, events);
    dispatcher.dispatch("wait", Json::object(), [&, sentinel](const Result<Json>&) { answered = true; });
  }
  sentinel.reset();
  held.unlock();
  // The thread drops its copy of the reply when it ends.
  while (!watch.expired()) std::this_thread::yield();
  // A late answer would sit in the queue ahead of the marker, and drain(1) would run it instead,
  // leaving `posted` at 0.
  int posted = 0;
  events.post([&] { posted = -1; });
  events.drain(1);  // only the marker: the late answer was never queued
  EXPECT_EQ(posted, -1);
  EXPECT_FALSE(answered);
}

TEST(LargeStack, RunsTheWorkAndWaits) {
  int depth = 0;
  // Deep enough to overflow a small default stack, fine on 8 MiB.
  std::function<int(int)> recurse = [&](int n) {
    // Volatile keeps the buffer in the frame: 5001 calls of at least 1 KiB take about 4.9 MiB. The
    // deepest call returns pad[0], which is 0, so the sum is exactly 5000.
    volatile char pad[1024];
    pad[0] = static_cast<char>(n);
    return n == 0 ? pad[0] : 1 + recurse(n - 1);
  };
  ASSERT_TRUE(veskar::runOnLargeStack([&] { depth = recurse(5000); }));
  EXPECT_EQ(depth, 5000);
}

}  // namespace
