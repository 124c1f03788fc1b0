/*
 * Decides where each download of a web context is written. The context's signal attaches a
 * destination handler to every download as it starts. Under automation that handler settles the
 * path at once; otherwise it shows a save dialog and the dialog's response settles it later. Each
 * route ends either in a file URI set on the download or in its cancellation.
 */
#include "downloads.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "files/download_names.h"

namespace veskar::linux_shell {

namespace {

struct Target {
  GtkWindow* window;
  bool automation;
};

struct GFreeDeleter {
  void operator()(gchar* p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

// The destination as the 4.1 API takes it: a file URI.
bool setDestination(WebKitDownload* download, const std::filesystem::path& path) {
  GText uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return false;
  webkit_download_set_destination(download, uri.get());
  return true;
}

void onDialogResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* download = static_cast<WebKitDownload*>(data);
  // Stays null for every response except accept, so pressing Cancel and closing the dialog both
  // take the cancelling branch.
  GText chosen(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr);
  if (chosen) {
    // The dialog already asked before replacing an existing file.
    webkit_download_set_allow_overwrite(download, TRUE);
    if (!setDestination(download, chosen.get())) webkit_download_cancel(download);
  } else {
    webkit_download_cancel(download);  // cancelled: nothing is written
  }
  // Balances the dialog's creation and the extra download reference taken when this handler was
  // connected in onDecideDestination.
  g_object_unref(dialog);
  g_object_unref(download);
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
  const auto* target = static_cast<const Target*>(data);
  const std::string name = files::safeDownloadName(suggested ? suggested : "");
  if (target->automation) {
    const std::filesystem::path dir = files::automationDownloadDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error_code overload does not throw, and a folder that already exists leaves ec clear, so
    // only a real failure cancels here.
    if (ec || !setDestination(download, files::freeDownloadPath(dir, name))) webkit_download_cancel(download);
    return TRUE;
  }
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new("Guardar archivo", target->window,
                                                             GTK_FILE_CHOOSER_ACTION_SAVE, "_Guardar", "_Cancelar");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // The download waits (WebKitGTK 2.40+) until a destination is set or it is cancelled.
  g_signal_connect(dialog, "response", G_CALLBACK(onDialogResponse), g_object_ref(download));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), data);
}

}  // namespace

void handleDownloads(WebKitWebContext* context, GtkWindow* window, bool automation) {
  // One target serves all downloads of the context. The signal connection owns it: the destroy
  // notify deletes it once the connection is gone, so the handlers only borrow it.
  auto* target = new Target{window, automation};
  g_signal_connect_data(
      context, "download-started", G_CALLBACK(onDownloadStarted), target,
      [](gpointer data, GClosure*) { delete static_cast<Target*>(data); }, GConnectFlags(0));
}

}  // namespace veskar::linux_shell
