#pragma once
// The web view's renderer on Linux. WebKitGTK's DMA-BUF renderer hands each
// frame to the window through a GPU buffer; on a display without a GPU render
// node (a virtual display, a remote session) it falls back to slow software
// buffers, and the window's first frame then takes hundreds of milliseconds,
// now and then two seconds more. There the view is better served by the
// shared-memory path, which paints the same page.
#include <filesystem>

namespace veskar {

inline constexpr const char* kDmabufRendererSetting = "WEBKIT_DISABLE_DMABUF_RENDERER";

// True when the machine has no GPU render node under `driDir` and nobody has
// chosen the renderer already (`setting` is the variable's current value or
// null when unset): the host then turns the DMA-BUF renderer off.
bool avoidDmabufRenderer(const std::filesystem::path& driDir, const char* setting);

// Applies the choice for this process, before the first web view exists.
void chooseWebRenderer();

}  // namespace veskar
