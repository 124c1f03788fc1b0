// When the screen really changes: the host_start bench's page marks say when
// the page finished a frame, not when the window shows it, and on a machine
// without a GPU the two can be a third of a second apart. This watches the
// middle of the X screen (where every first screen draws its content) and
// prints one line per change: epoch milliseconds, then how many sampled
// points differ from the region's first pixel (0 = one flat colour).
//   screen_watch <seconds> [x y width height]
// (runs until killed or the seconds are over; the region defaults to the
// middle half of the screen, sampled every fourth pixel).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timeval tv;
  gettimeofday(&tv, NULL);
  return tv.tv_sec * 1000.0 + tv.tv_usec / 1000.0;
}

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 10;
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "screen_watch: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes screen;
  XGetWindowAttributes(display, root, &screen);
  // Small enough to read every couple of milliseconds without keeping the X server busy.
  int x0 = screen.width / 4, y0 = screen.height / 4, w = screen.width / 2, h = screen.height / 2;
  if (argc > 5) {
    x0 = atoi(argv[2]);
    y0 = atoi(argv[3]);
    w = atoi(argv[4]);
    h = atoi(argv[5]);
  }
  if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || x0 + w > screen.width || y0 + h > screen.height) {
    fprintf(stderr, "screen_watch: the region is not on the screen\n");
    return 2;
  }
  unsigned long last = 0;
  const double end = nowMs() + seconds * 1000;
  while (nowMs() < end) {
    XImage* image = XGetImage(display, root, x0, y0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image) {
      unsigned long hash = 1469598103934665603UL;
      const unsigned long first = XGetPixel(image, 0, 0);
      int differing = 0;
      for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
          const unsigned long pixel = XGetPixel(image, x, y);
          hash = (hash ^ pixel) * 1099511628211UL;
          if (pixel != first) differing++;
        }
      XDestroyImage(image);
      if (hash != last) {
        printf("%.1f %d\n", nowMs(), differing);
        fflush(stdout);
        last = hash;
      }
    }
    usleep(2000);
  }
  XCloseDisplay(display);
  return 0;
}
