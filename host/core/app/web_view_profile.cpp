#include "app/web_view_profile.h"

namespace veskar {

bool developerToolsEnabled(bool automation, bool devServer) { return automation || devServer; }

const std::vector<EnvironmentDefault>& webProcessEnvironment() {
  static const std::vector<EnvironmentDefault> defaults{
      // Skia paints the page's tiles on the CPU; the compositor still uses the
      // GPU. Painting through the GPU caches glyphs and tiles as textures,
      // which on a machine without a GPU (Mesa's software driver) are plain
      // memory and grew past 400 MiB over a hundred scans.
      {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"},
      // Painting threads each keep their own canvases; WebKit starts one per
      // two cores. Two paint the sale screen as fast as seven.
      {"WEBKIT_SKIA_CPU_PAINTING_THREADS", "2"},
      // Mesa's software driver keeps its one thread per core: on a machine
      // without a GPU it composites every frame, and with two threads a
      // scanned line reached the screen 20 ms later for no memory saved.
      // JavaScriptCore marks garbage on one helper thread per core (up to
      // eight), each with its own mark stacks and allocation caches; the
      // page's heap is small enough for two.
      {"JSC_numberOfGCMarkers", "2"},
      // No fourth (FTL) tier for the page's script: when the machine has
      // cores to spare it compiled the interface's hot functions again and
      // held 150 MiB more (compiler memory and 25 MiB of code) that stayed
      // after the scans; the third tier runs the counter's script as well.
      {"JSC_useFTLJIT", "false"},
      // glibc gives every thread that allocates an arena of its own, up to
      // eight per core; each keeps its freed memory.
      {"MALLOC_ARENA_MAX", "2"},
  };
  return defaults;
}

const MemoryPressure& webProcessMemoryPressure() {
  // WebKit's default limit is the machine's memory (up to 3 GB), so it
  // releases nothing before a gigabyte; the sale screen needs under 200 MB.
  static const MemoryPressure pressure{300, 0.33, 0.6, 5};
  return pressure;
}

}  // namespace veskar
