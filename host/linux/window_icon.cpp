/*
 * Decodes the embedded PNG bytes into a pixbuf the caller owns, or returns null when decoding
 * fails.
 */
#include "window_icon.h"

#include "window_icon_data.h"

namespace veskar::linux_shell {

std::unique_ptr<GdkPixbuf, PixbufDeleter> loadWindowIcon() {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, kWindowIconPng, sizeof kWindowIconPng, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns its pixbuf, so take a reference before releasing the loader.
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return std::unique_ptr<GdkPixbuf, PixbufDeleter>(pixbuf);
}

}  // namespace veskar::linux_shell
