/*
 * Boxes the task on the heap, runs it on the default main context, then deletes it; the thread
 * that owns the context runs it immediately.
 */
#include "gtk_event_thread.h"

#include <memory>

namespace veskar::linux_shell {

void GtkEventThread::post(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));  // owned by the idle source below
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace veskar::linux_shell
