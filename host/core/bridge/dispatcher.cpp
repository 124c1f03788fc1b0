#include "bridge/dispatcher.h"

#include <thread>

namespace veskar {

namespace {
Result<Json> runGuarded(const PreparedCall& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    return Failure(e.what());
  } catch (...) {
    return Failure("error interno del host");
  }
}
}  // namespace

Dispatcher::Dispatcher(const CommandTable& table, EventThread& events, std::size_t workers)
    : table_(table), wayBack_(std::make_shared<WayBack>()), pool_(workers) {
  wayBack_->events = &events;
}

Dispatcher::~Dispatcher() {
  std::lock_guard lock(wayBack_->mutex);
  wayBack_->events = nullptr;
}

void Dispatcher::dispatch(std::string_view name, const Json& args, std::function<void(const Result<Json>&)> reply) {
  Preparation p = table_.prepare(name, args);
  if (p.rejection) {
    reply(Failure(*p.rejection));
    return;
  }
  // Answers from other threads go back through the way back, so the ones
  // finished while the dispatcher is being taken down (the store's queued
  // writes) reach nothing rather than a window that is gone.
  auto back = [wayBack = wayBack_, reply](Result<Json> outcome) {
    std::lock_guard lock(wayBack->mutex);
    if (wayBack->events == nullptr) return;
    wayBack->events->post([reply, outcome = std::move(outcome)]() { reply(outcome); });
  };
  switch (p.runsOn) {
    case RunsOn::EventThread:
      reply(runGuarded(p.call));
      return;
    case RunsOn::Worker:
      pool_.submit([call = std::move(p.call), back]() { back(runGuarded(call)); });
      return;
    case RunsOn::StoreWorker:
      store_.submit([call = std::move(p.call), back]() { back(runGuarded(call)); });
      return;
    case RunsOn::BlockingWorker:
      // Long waits (a browser sign-in) get their own thread so the pool stays
      // free; it is not joined at exit (it may wait minutes), so it answers
      // only while the dispatcher still lives.
      std::thread([call = std::move(p.call), back]() { back(runGuarded(call)); }).detach();
      return;
  }
}

}  // namespace veskar
