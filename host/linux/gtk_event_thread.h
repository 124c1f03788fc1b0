#pragma once
#include <glib.h>

#include "bridge/dispatcher.h"

namespace veskar::linux_shell {

// The GTK main loop is the event thread; work from other threads is queued
// onto it through the default main context.
class GtkEventThread final : public EventThread {
 public:
  void post(std::function<void()> task) override;
};

}  // namespace veskar::linux_shell
