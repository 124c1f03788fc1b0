// The yardstick for the host's start-up: the least a WebKitGTK window can do.
// One GTK 3 window of the host's size with one view that shows a static page
// from a custom scheme, as the host serves its own. The page sets the same
// "painted" mark as the host's sign-in screen (a performance mark after the
// first frame), so a bench reads both the same way. `--automation` lets
// WebKitWebDriver start and drive it like the host (application name
// "veskar-bare").
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html lang=\"es\"><head><meta charset=\"UTF-8\"><title>VESKAR POS</title>"
    "<style>body{font-family:sans-serif;display:grid;place-items:center;min-height:100vh;margin:0}"
    "form{display:grid;gap:12px;width:360px}</style></head><body>"
    "<form><h1>Iniciar sesión</h1><label>Correo <input type=\"email\"></label>"
    "<label>Contraseña <input type=\"password\"></label><button>Iniciar sesión</button></form>"
    "<script>requestAnimationFrame(function () { setTimeout(function () {"
    " performance.mark('veskar:painted:sign-in'); }, 0); });</script></body></html>";

static void serve(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, (gssize)strlen(kPage), NULL);
  webkit_uri_scheme_request_finish(request, stream, (gint64)strlen(kPage), "text/html");
  g_object_unref(stream);
}

static WebKitWebView* automationView(WebKitAutomationSession* session, gpointer view) {
  (void)session;
  return WEBKIT_WEB_VIEW(view);
}

static void automationStarted(WebKitWebContext* context, WebKitAutomationSession* session, gpointer view) {
  (void)context;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "veskar-bare");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(automationView), view);
}

static void closeView(WebKitWebView* view, gpointer window) {
  (void)view;
  gtk_widget_destroy(GTK_WIDGET(window));
}

int main(int argc, char** argv) {
  gboolean automation = FALSE;
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "--automation") == 0) automation = TRUE;
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  WebKitWebView* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", automation, NULL));
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(automationStarted), view);
  }
  g_signal_connect(view, "close", G_CALLBACK(closeView), window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  gtk_window_set_title(GTK_WINDOW(window), "VESKAR");
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, "bare://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  return 0;
}
