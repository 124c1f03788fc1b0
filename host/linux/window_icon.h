#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>

namespace veskar::linux_shell {

struct PixbufDeleter {
  void operator()(GdkPixbuf* p) const {
    if (p) g_object_unref(p);
  }
};

// The product icon compiled into the executable (icons/128x128@2x.png).
std::unique_ptr<GdkPixbuf, PixbufDeleter> loadWindowIcon();

}  // namespace veskar::linux_shell
