// veskar-sandbox: local stand-in for the hosted VESKAR API.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/app.h"
#include "seed/demo_users.h"

namespace {

// Turns the command line into veskar::Options, builds the App from them and serves until SIGINT or
// SIGTERM arrives or run() returns by itself. The signal handler and a watcher thread share gStop:
// the handler sets it, and the watcher sees it and asks the app to stop. The exit code is 0 after
// a normal end or an informational option, 1 for an exception while the app is set up or running,
// and 2 for an unknown option or a missing value.
veskar::App* gApp = nullptr;
// A signal handler may portably write only a few kinds of object, and this type is one of them;
// the handler therefore sets a flag and leaves the real shutdown to the watcher.
volatile std::sig_atomic_t gStop = 0;

void onSignal(int) { gStop = 1; }

void usage() {
  std::puts(
      "Uso: veskar-sandbox [--port N] [--host H] [--db ARCHIVO] [--reset] [--scale] [--faults]\n"
      "                    [--quiet] [--release-file ARCHIVO] [--webhook-loopback] [--webhook-retry-ms N]\n"
      "                    [--print-demo-users]\n"
      "  --port N            puerto local (3002 por omisión; 0 elige uno libre)\n"
      "  --db ARCHIVO        base de datos SQLite (veskar-sandbox.sqlite3 por omisión)\n"
      "  --reset             borra los datos y vuelve a cargar el negocio de demostración\n"
      "  --scale             añade a la demostración 20 000 productos, 3 000 clientes y un año de ventas\n"
      "                      (unas 70 000), para medir la caja y las listas con datos de un negocio grande\n"
      "  --faults            habilita /__sandbox/faults y el encabezado x-veskar-fault (sólo pruebas)\n"
      "  --webhook-loopback  acepta receptores de webhooks http://127.0.0.1 y http://localhost (demostración)\n"
      "  --webhook-retry-ms N  espera antes del primer reintento de un webhook (30000 por omisión; se duplica)\n"
      "  --release-file F    manifiesto de versión por canal: {\"beta\": {...}, \"stable\": {...}}\n"
      "  --print-demo-users  muestra las cuentas de demostración y termina");
}

void printDemoUsers() {
  std::puts("Cuentas de demostración (VESKAR sandbox):");
  for (const auto& u : veskar::seed::kDemoUsers) std::printf("  %-28s %-16s %s\n", u.email, u.password, u.description);
}

}  // namespace

int main(int argc, char** argv) {
  veskar::Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves the shared index past it: for `--port 8080`, i goes from 1
    // to 2 here and the loop continues at 3. Names are compared whole, so `--port=8080` is an
    // unknown option.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "Falta el valor de %s\n", arg.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--port")
      options.port = std::stoi(value());
    else if (arg == "--host")
      options.host = value();
    else if (arg == "--db")
      options.dbPath = value();
    else if (arg == "--reset")
      options.reset = true;
    else if (arg == "--scale")
      options.scale = true;
    else if (arg == "--faults")
      options.faults = true;
    else if (arg == "--webhook-loopback")
      options.webhookLoopback = true;
    else if (arg == "--webhook-retry-ms")
      options.webhookRetryBaseMs = std::stoll(value());
    else if (arg == "--quiet")
      options.quiet = true;
    else if (arg == "--release-file")
      options.releaseFile = value();
    else if (arg == "--print-demo-users") {
      printDemoUsers();
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "Opción desconocida: %s\n", arg.c_str());
      usage();
      return 2;
    }
  }

  try {
    veskar::App app(options);
    int port = app.bind();
    gApp = &app;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Prints the port bind() returned, since options.port may be 0.
    std::fprintf(stderr, "VESKAR sandbox escuchando en http://%s:%d (base de datos %s%s)\n", options.host.c_str(), port,
                 options.dbPath.c_str(), options.faults ? ", fallas de prueba habilitadas" : "");
    std::thread watcher([&app] {
      while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      app.stop();
    });
    app.run();
    // When run() ends without a signal, this is what lets the watcher leave its loop; without it
    // join() would wait forever. The join comes before `app` is destroyed because the watcher
    // holds a reference to it.
    gStop = 1;
    watcher.join();
    std::fprintf(stderr, "VESKAR sandbox detenido.\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veskar-sandbox: %s\n", e.what());
    return 1;
  }
  return 0;
}
