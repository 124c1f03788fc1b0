/*
 * Runs the Linux desktop window: a GTK window around one WebKit view whose page is answered from
 * the executable's resource table, or loaded from a local development server. run() prepares the
 * environment and GTK, builds context, view and window, loads the page and blocks in the main loop
 * until the window is destroyed. Free callback functions pass WebKit and GTK signals to the
 * GtkShell given as user data. Page messages are decoded, handed to the platform operations or the
 * command dispatcher, and answered through a reply kept open until the outcome exists. Closing is
 * negotiated with the page unless it has no listener for it.
 */
#include "gtk_shell.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <filesystem>

#include "app/access_list.h"
#include "app/identity.h"
#include "app/page_platform.h"
#include "app/paths.h"
#include "app/web_view_profile.h"
#include "bridge/bridge_message.h"
#include "downloads.h"
#include "link_opener_script.h"
#include "print_page_setup.h"
#include "web_process_environment.h"
#include "window_icon.h"

namespace veskar::linux_shell {

namespace {

// Must stay the scheme of kPageUrl: createContext registers it with WebKit and onDecidePolicyCb
// recognises the page's own addresses by it.
constexpr const char* kScheme = "veskar";
constexpr const char* kPageUrl = "veskar://localhost/index.html";
constexpr const char* kDevServerUrl = "http://127.0.0.1:1420/";
// Names both the registered message handler and the detail of the signal that reports its
// messages; the two have to agree or no message arrives.
constexpr const char* kChannel = "veskar";

// Gives up one reference instead of destroying the object, so whatever else holds a reference
// keeps it alive.
template <typename T>
struct GObjectDeleter {
  void operator()(T* p) const {
    if (p) g_object_unref(p);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Strings handed over by JavaScriptCore come from GLib's allocator and have to go back through
// g_free, not delete.
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;

// An empty variable counts as unset. With XDG_CACHE_HOME empty and HOME=/home/u the result is
// /home/u/.cache; with neither set it is /tmp/.cache.
std::filesystem::path cacheDir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".cache";
}

// Settles the page's promise: a failure rejects it with the error text, a success resolves it with
// the JSON rebuilt as a JavaScript value in the context the message came from.
void answer(WebKitScriptMessageReply* reply, JSCContext* js, const Result<Json>& outcome) {
  if (!outcome.ok()) {
    webkit_script_message_reply_return_error_message(reply, outcome.error().c_str());
    return;
  }
  // The replace handler swaps invalid UTF-8 for the replacement character. The default handler
  // would throw here, leaving the reply unanswered and the exception crossing C code.
  const std::string text = outcome.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  GPtr<JSCValue> value(jsc_value_new_from_json(js, text.c_str()));
  // A text that yields no value is still answered, as an error, so the page's promise does not
  // stay pending.
  if (!value) {
    webkit_script_message_reply_return_error_message(reply, "respuesta del host no válida");
    return;
  }
  webkit_script_message_reply_return_value(reply, value.get());
}

// C callbacks --------------------------------------------------------------

gboolean onScriptMessageCb(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<GtkShell*>(self)->onScriptMessage(value, reply);
  // TRUE tells WebKit the message is taken care of, even when the reply comes after this callback
  // has returned.
  return TRUE;
}

void onSchemeCb(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<GtkShell*>(self)->onSchemeRequest(request);
}

gboolean onDeleteCb(GtkWidget*, GdkEvent*, gpointer self) {
  // TRUE stops GTK's default handling, which would destroy the window; FALSE lets it go ahead.
  return static_cast<GtkShell*>(self)->onDeleteEvent() ? TRUE : FALSE;
}

// Ends the gtk_main call in run(), whichever way the window came to be destroyed.
void onDestroyCb(GtkWidget*, gpointer) { gtk_main_quit(); }

void onLoadChangedCb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Earlier load events still belong to the old document; at commit the new one has taken its
  // place.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<GtkShell*>(self)->onPageCommitted();
}

void onWebProcessTerminatedCb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  static_cast<GtkShell*>(self)->onWebProcessGone();
}

gboolean onPermissionCb(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  // The camera is the only device the page may use (barcode scanning).
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    // The request is judged as a whole: one for camera and microphone together is refused, not
    // reduced to the camera.
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_video_device(media) &&
        !webkit_user_media_permission_is_for_audio_device(media) &&
        !webkit_user_media_permission_is_for_display_device(media)) {
      webkit_permission_request_allow(request);
      return TRUE;
    }
  }
  // Answering and returning TRUE settles the request here, so WebKit's default handler does not
  // run.
  webkit_permission_request_deny(request);
  return TRUE;
}

gboolean onDecidePolicyCb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  // FALSE leaves responses to WebKit's default handling. The two remaining types, navigation and
  // new window, both carry a navigation decision, which makes the cast below valid.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* req = webkit_navigation_action_get_request(action);
  const std::string uri = webkit_uri_request_get_uri(req);
  // rfind with position 0 can match only at the start, so these are prefix tests. The development
  // server's address counts as own only when the shell was started with that option.
  const bool own = uri.rfind(std::string(kScheme) + ":", 0) == 0 || uri.rfind("about:", 0) == 0 ||
                   uri.rfind("data:", 0) == 0 || uri.rfind("blob:", 0) == 0 ||
                   (shell->options().devServer && uri.rfind(kDevServerUrl, 0) == 0);
  // An own address asking for a new window does not pass here and ends in the ignore below.
  if (own && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // The product window never leaves its own interface; web and contact links
  // go to the system's default handler instead.
  if (isOpenableExternalUrl(uri) && webkit_navigation_action_is_user_gesture(action)) shell->openExternal(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Reached when the page asks for another window, for example through window.open. The address may
// go to the system's handler, but the page gets no window object back.
GtkWidget* onCreateCb(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && isOpenableExternalUrl(uri)) static_cast<GtkShell*>(self)->openExternal(uri);
  return nullptr;  // never a second window
}

// A close by the page itself goes straight to destroy(), without the close-requested question that
// onDeleteEvent puts to it.
void onViewCloseCb(WebKitWebView*, gpointer self) { static_cast<GtkShell*>(self)->destroy(); }

// TRUE keeps WebKit from showing its own print dialog on top of the shell's printing.
gboolean onPrintCb(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
  return static_cast<GtkShell*>(self)->onPrint(operation) ? TRUE : FALSE;
}

// The automation session drives the window's existing view, which createWindow built with
// is-controlled-by-automation set, instead of getting a fresh one.
WebKitWebView* onAutomationCreateViewCb(WebKitAutomationSession*, gpointer self) {
  return static_cast<GtkShell*>(self)->view();
}

// The name and version are what a WebDriver client sees as the browser's. The session keeps its
// own reference to the info, so the local one is released.
void onAutomationStartedCb(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "veskar-pos");
  webkit_application_info_set_version(info, identity::kVersionMajor, identity::kVersionMinor, identity::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(onAutomationCreateViewCb), self);
}

}  // namespace

// Connects the parts but builds no window or web context; run() does that once GTK is initialised.
GtkShell::GtkShell(const AppContext& context, const CommandTable& commands, ShellOptions options)
    : context_(context), options_(options), dispatcher_(commands, events_), platform_(*this, events_) {}

// Releases the two references createWindow obtained for the shell. The view belongs to its
// container and the toplevel window to GTK, so neither is released here.
GtkShell::~GtkShell() {
  if (contentManager_) g_object_unref(contentManager_);
  if (webContext_) g_object_unref(webContext_);
}

// The caller owns the returned reference. The context is built through g_object_new because the
// data manager and the memory settings can be given only at construction.
WebKitWebContext* GtkShell::createContext() {
  // Page storage (theme, workspace, release channel) lives in the app's own
  // folder so it persists between runs and tests can isolate it.
  const std::string dataDir = (appDataDir() / "webview").string();
  const std::string cache = (cacheDir() / identity::kIdentifier / "webview").string();
  GPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new("base-data-directory", dataDir.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr));
  const MemoryPressure& pressure = webProcessMemoryPressure();
  std::unique_ptr<WebKitMemoryPressureSettings, decltype(&webkit_memory_pressure_settings_free)> memory(
      webkit_memory_pressure_settings_new(), webkit_memory_pressure_settings_free);
  // The thresholds are fractions of this limit: with a limit of 1000 MB, a share of 0.5 stands for
  // 500 MB.
  webkit_memory_pressure_settings_set_memory_limit(memory.get(), pressure.limitMb);
  webkit_memory_pressure_settings_set_conservative_threshold(memory.get(), pressure.conservativeShare);
  webkit_memory_pressure_settings_set_strict_threshold(memory.get(), pressure.strictShare);
  webkit_memory_pressure_settings_set_poll_interval(memory.get(), pressure.pollSeconds);
  // Takes no manager because it applies to network processes started afterwards, hence the call
  // before anything is loaded.
  webkit_website_data_manager_set_memory_pressure_settings(memory.get());  // the network process
  auto* ctx = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                              "memory-pressure-settings", memory.get(), nullptr));
  // One page that never navigates away, whose resources come from the
  // executable: a browser's memory cache of pages and resources holds nothing
  // worth keeping, and the view shows the same either way.
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The handler receives a bare pointer to the shell, so the shell has to outlive any request the
  // context can still make.
  webkit_web_context_register_uri_scheme(ctx, kScheme, onSchemeCb, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  // Browsers give the camera only to secure origins, so the custom scheme has to count as one for
  // barcode scanning to work.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(ctx, TRUE);
    g_signal_connect(ctx, "automation-started", G_CALLBACK(onAutomationStartedCb), this);
  }
  return ctx;
}

// The order is binding: the view takes the context and the content manager at construction, the
// scripts are in place before the first load, and downloads come last because their dialog needs
// the window.
void GtkShell::createWindow() {
  const WindowSettings& w = context_.window;
  webContext_ = createContext();
  contentManager_ = webkit_user_content_manager_new();
  // Connected before the handler is registered, so no message can arrive while nobody listens.
  g_signal_connect(contentManager_, (std::string("script-message-with-reply-received::") + kChannel).c_str(),
                   G_CALLBACK(onScriptMessageCb), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(contentManager_, kChannel, nullptr);
  // Injected at document start, before the page's own scripts, and in the top frame only. The
  // manager keeps its own reference, hence the unref after adding.
  WebKitUserScript* opener = webkit_user_script_new(kLinkOpenerScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contentManager_, opener);
  webkit_user_script_unref(opener);
  WebKitUserScript* platform =
      webkit_user_script_new(platformHintScript(PagePlatform::Linux).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contentManager_, platform);
  webkit_user_script_unref(platform);

  // The new view has a floating reference, which gtk_container_add takes over further down; from
  // then on the window owns it.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webContext_, "user-content-manager",
                                       contentManager_, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, developerToolsEnabled(options_.automation, options_.devServer));
  // Makes camera capture available to the page at all; onPermissionCb then decides on the single
  // request.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);

  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChangedCb), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onWebProcessTerminatedCb), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(onPermissionCb), nullptr);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicyCb), this);
  g_signal_connect(view_, "create", G_CALLBACK(onCreateCb), this);
  g_signal_connect(view_, "close", G_CALLBACK(onViewCloseCb), this);
  g_signal_connect(view_, "print", G_CALLBACK(onPrintCb), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window_, w.label.c_str());
  gtk_window_set_title(GTK_WINDOW(window_), w.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), w.width, w.height);
  GdkGeometry hints{};
  hints.min_width = w.minWidth;
  hints.min_height = w.minHeight;
  // GTK reads only the fields named in the mask, so the zeroed remainder of the struct sets no
  // further limits.
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  if (auto icon = loadWindowIcon()) gtk_window_set_icon(GTK_WINDOW(window_), icon.get());
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "delete-event", G_CALLBACK(onDeleteCb), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(onDestroyCb), this);
  handleDownloads(webContext_, GTK_WINDOW(window_), options_.automation);
}

// Returns false when GTK cannot initialise, for instance without a display. Otherwise it blocks
// until the window is destroyed and then returns true.
bool GtkShell::run() {
  // Read by the web view's processes (and Mesa in this one) when they start.
  applyWebProcessEnvironment();
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // Has to be read before setTheme can overwrite the same property; it is the value setTheme
  // returns to when no theme is given.
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &systemPrefersDark_, nullptr);
  createWindow();
  webkit_web_view_load_uri(view_, options_.devServer ? kDevServerUrl : kPageUrl);
  gtk_widget_show_all(window_);
  gtk_main();
  return true;
}

void GtkShell::onSchemeRequest(WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto served = serveResource(context_.resources, path ? path : "/");
  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "recurso no encontrado");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gsize size = served->body.size();
  // g_bytes_new copies the body, because WebKit may read the stream after this function has
  // returned and `served` is gone. The stream holds its own reference to the bytes.
  GBytes* bytes = g_bytes_new(served->body.data(), size);
  GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), served->mimeType.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", context_.contentSecurityPolicy.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void GtkShell::onScriptMessage(JSCValue* value, WebKitScriptMessageReply* reply) {
  JSCContext* js = jsc_value_get_context(value);
  // A value with no JSON form, such as undefined, gives null here and is decoded as empty text.
  GString_ raw(jsc_value_to_json(value, 0));
  // Size and nesting are checked on the text, before anything is parsed.
  auto message = decodeBridgeMessage(raw ? std::string_view(raw.get()) : std::string_view());
  if (!message.ok()) {
    webkit_script_message_reply_return_error_message(reply, message.error().c_str());
    return;
  }
  // Both references point into `message`, which ends with this function; work that runs later
  // needs its own copies.
  const std::string& name = message.value().name;
  const Json& args = message.value().args;
  // The reply may be answered later (worker commands, HTTP sends): keep it
  // and its JS context alive until then. Every path answers exactly once.
  webkit_script_message_reply_ref(reply);
  g_object_ref(js);
  // Releases the two references taken above. A second call would use a reply already given up, and
  // a missing call would leak both and leave the page waiting.
  auto done = [reply, js](const Result<Json>& outcome) {
    answer(reply, js, outcome);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  };
  // Platform operations are checked first, so a command registered under one of their names would
  // not be reached from the page.
  if (isPlatformOperation(name)) {
    platform_.handle(name, args, done);
  } else {
    dispatcher_.dispatch(name, args, done);
  }
}

// True keeps the window open. A page that has not registered for closing is not asked, so the
// window closes at once instead of waiting for an answer nobody will give.
bool GtkShell::onDeleteEvent() {
  if (destroying_ || !platform_.pageListensForClose()) return false;
  // The page decides: its close guard keeps the window open while a sale is
  // unconfirmed and calls destroy when it may close.
  const char* script = "window.dispatchEvent(new CustomEvent('veskar:close-requested'));";
  // No callback is passed: the page's decision comes back later as an ordinary bridge message, not
  // as the script's result.
  webkit_web_view_evaluate_javascript(view_, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  return true;
}

// A new document has none of the old one's listeners, so the platform operations are told at each
// commit, the first load included.
void GtkShell::onPageCommitted() { platform_.pageReloaded(); }

void GtkShell::onWebProcessGone() {
  // A crashed page can no longer answer the close request.
  platform_.pageReloaded();
}

// Serves WebKit's print signal. No bridge reply is waiting in this case, so the completion
// function is empty and the print paths have to accept that.
bool GtkShell::onPrint(WebKitPrintOperation* operation) {
  startPrint(operation, platform_.takePrintPreparation(), nullptr);
  return true;
}

void GtkShell::printPage(std::optional<print::PrintPreparation> preparation,
                         std::function<void(const Result<Json>&)> done) {
  if (!view_) {
    done(Failure("La ventana ya no está disponible."));
    return;
  }
  // Under automation WebKit ignores the page's window.print(), so the page
  // asks the host, which prints the view itself; the same path serves the
  // dialog otherwise.
  GPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view_));
  // The local reference ends when this function returns; a print that runs longer needs one of its
  // own.
  startPrint(operation.get(), preparation, std::move(done));
}

// Common end of both print routes. The paper is chosen even without a preparation, and set before
// printing starts. Automation writes a PDF because nobody is there to answer a dialog.
void GtkShell::startPrint(WebKitPrintOperation* operation, const std::optional<print::PrintPreparation>& preparation,
                          std::function<void(const Result<Json>&)> done) {
  GPtr<GtkPageSetup> setup(newPageSetup(print::choosePaper(preparation)));
  webkit_print_operation_set_page_setup(operation, setup.get());
  if (options_.automation) {
    printToPdf(operation, std::move(done));
  } else {
    printWithDialog(operation, window_ ? GTK_WINDOW(window_) : nullptr, std::move(done));
  }
}

// Only the exact text "dark" selects the dark variant; any other text means light. Without a theme
// the value read at startup returns, not a system preference changed since.
void GtkShell::setTheme(std::optional<std::string> theme) {
  gboolean dark = theme ? (*theme == "dark") : systemPrefersDark_;
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
}

void GtkShell::toggleMaximize() {
  if (!window_) return;
  if (gtk_window_is_maximized(GTK_WINDOW(window_)))
    gtk_window_unmaximize(GTK_WINDOW(window_));
  else
    gtk_window_maximize(GTK_WINDOW(window_));
}

// Safe to repeat, since a second call returns at once. The flag is set before the widget goes, so
// handlers running during destruction already see it and onDeleteEvent no longer consults the
// page. Clearing window_ makes later queries and maximize calls stop at their null checks.
void GtkShell::destroy() {
  if (!window_ || destroying_) return;
  destroying_ = true;
  gtk_widget_destroy(window_);
  window_ = nullptr;
}

// Nullopt means an unknown question or no window, while a JSON null is a real answer: known, but
// without a value.
std::optional<Json> GtkShell::query(std::string_view what) {
  if (!window_) return std::nullopt;
  GtkWindow* w = GTK_WINDOW(window_);
  int width = 0, height = 0, x = 0, y = 0;
  const int scale = gtk_widget_get_scale_factor(window_);
  if (what == "title") return Json(gtk_window_get_title(w) ? gtk_window_get_title(w) : "");
  if (what == "inner_size" || what == "outer_size" || what == "webview_size") {
    gtk_window_get_size(w, &width, &height);
    // GTK measures in logical pixels and the page is given device pixels: 1280 by 800 at scale 2
    // is reported as 2560 by 1600.
    return Json{{"width", width * scale}, {"height", height * scale}};
  }
  if (what == "inner_position" || what == "outer_position" || what == "webview_position") {
    gtk_window_get_position(w, &x, &y);
    return Json{{"x", x * scale}, {"y", y * scale}};
  }
  // Null until the window is realised; the zero state then reads as neither minimized nor
  // fullscreen.
  GdkWindow* gdk = gtk_widget_get_window(window_);
  const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
  if (what == "is_maximized") return Json(gtk_window_is_maximized(w) == TRUE);
  if (what == "is_minimized") return Json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (what == "is_fullscreen") return Json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  if (what == "is_focused") return Json(gtk_window_is_active(w) == TRUE);
  if (what == "is_visible") return Json(gtk_widget_is_visible(window_) == TRUE);
  if (what == "is_decorated") return Json(gtk_window_get_decorated(w) == TRUE);
  if (what == "is_resizable") return Json(gtk_window_get_resizable(w) == TRUE);
  if (what == "scale_factor") return Json(scale);
  if (what == "theme") {
    gboolean dark = FALSE;
    // Reads the property setTheme writes, so the answer is the theme in effect now, not the one
    // found at startup.
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return Json(dark ? "dark" : "light");
  }
  if (what == "cursor_position") return Json{{"x", 0}, {"y", 0}};
  if (what == "current_monitor" || what == "primary_monitor") return Json(nullptr);
  if (what == "available_monitors") return Json::array();
  return std::nullopt;
}

// Checks the address itself although the callbacks above already did, so the rule holds for other
// callers too. False means it was refused or the launch failed; a launch error is also printed to
// stderr.
bool GtkShell::openExternal(const std::string& url) {
  if (!isOpenableExternalUrl(url)) return false;
  GError* error = nullptr;
  gboolean ok = launchDefaultForUri(url.c_str(), &error);
  if (error) {
    std::fprintf(stderr, "veskar-pos: no se pudo abrir el enlace externo: %s\n", error->message);
    g_error_free(error);
  }
  return ok == TRUE;
}

}  // namespace veskar::linux_shell
