/*
 * Assembles the context the shell opens its window from and, outside Windows, runs a callback to
 * completion on a pthread with a chosen stack size.
 */
#include "app/app_context.h"

#include "app/content_policy.h"

#ifndef _WIN32
#include <pthread.h>
#else
#include <thread>
#endif

namespace veskar {

AppContext buildAppContext(std::span<const EmbeddedResource> resources) {
  AppContext ctx;
  ctx.contentSecurityPolicy = contentSecurityPolicy();
  ctx.resources = resources;
  return ctx;
}

#ifndef _WIN32
namespace {
void* trampoline(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}
}  // namespace

bool runOnLargeStack(const std::function<void()>& work, std::size_t stackBytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  struct AttrGuard {
    pthread_attr_t* a;
    ~AttrGuard() { pthread_attr_destroy(a); }
  } guard{&attr};
  if (pthread_attr_setstacksize(&attr, stackBytes) != 0) return false;
  pthread_t thread;
  // The thread gets the address of `work`, not a copy; the join below keeps the caller's object
  // alive until it has run.
  if (pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&work)) != 0) return false;
  pthread_join(thread, nullptr);
  return true;
}
#endif

}  // namespace veskar
