/*
 * Builds a GTK page setup from a chosen paper and runs WebKit print operations, either straight to
 * a PDF file or through the print dialog. Both print functions first attach a heap-allocated job
 * to the operation's signals; the signal handlers then settle the caller's reply, and the job dies
 * with its signal connection. The first answer wins, so later ones on the same job do nothing. The
 * job holds a reference to the operation while the operation holds the job, so that reference must
 * be dropped before either can go away.
 */
#include "print_page_setup.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace veskar::linux_shell {

namespace {

namespace fs = std::filesystem;

struct PaperSizeDeleter {
  void operator()(GtkPaperSize* p) const { gtk_paper_size_free(p); }
};
struct SettingsDeleter {
  void operator()(GtkPrintSettings* p) const { g_object_unref(p); }
};
struct GFreeDeleter {
  void operator()(char* p) const { g_free(p); }
};

// Rounds to whole millimetres, so 79.6 becomes "80". This is for names only; the sizes given to
// GTK keep their fractions.
std::string millimetres(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", mm);
  return text;
}

// The caller owns the result and must release it with gtk_paper_size_free.
GtkPaperSize* newPaperSize(const print::PaperChoice& paper) {
  switch (paper.kind) {
    case print::PaperKind::TicketRoll: {
      const std::string name = "veskar-ticket-80x" + millimetres(paper.heightMm);
      return gtk_paper_size_new_custom(name.c_str(), "Ticket 80 mm", paper.widthMm, paper.heightMm, GTK_UNIT_MM);
    }
    case print::PaperKind::Label: {
      const std::string size = millimetres(paper.widthMm) + "x" + millimetres(paper.heightMm);
      const std::string display =
          "Etiqueta " + millimetres(paper.widthMm) + " × " + millimetres(paper.heightMm) + " mm";
      return gtk_paper_size_new_custom(("veskar-label-" + size).c_str(), display.c_str(), paper.widthMm, paper.heightMm,
                                       GTK_UNIT_MM);
    }
    // Letter leaves the switch for the return below, which also serves a value outside the
    // enumeration.
    case print::PaperKind::Letter:
      break;
  }
  return gtk_paper_size_new(GTK_PAPER_NAME_LETTER);
}

// Lives as long as the print operation; answers `done` exactly once.
struct PrintJob {
  WebKitPrintOperation* operation = nullptr;  // our reference, dropped at the end
  PrintDone done;
  fs::path part;  // automation only
  fs::path file;
  bool answered = false;

  // The flag is set before the callback runs, so a callback that leads back here cannot be called
  // twice.
  void answer(const Result<Json>& outcome) {
    if (answered) return;
    answered = true;
    if (done) done(outcome);
  }
};

// WebKit emits "finished" after "failed" too. A failed job is already answered by then, so its
// incomplete file keeps the .part name.
void onPrintFinished(WebKitPrintOperation*, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  // The dialog path leaves `file` empty and skips the rename.
  if (!job->answered && !job->file.empty()) {
    std::error_code ec;
    fs::rename(job->part, job->file, ec);
    if (ec) {
      std::fprintf(stderr, "veskar-pos: no se pudo guardar la impresión %s: %s\n", job->file.c_str(),
                   ec.message().c_str());
      job->answer(Failure("No fue posible guardar la impresión."));
    } else {
      std::fprintf(stderr, "veskar-pos: impresión guardada en %s\n", job->file.c_str());
    }
  }
  // Does nothing when the failed rename above has already answered.
  job->answer(Json(nullptr));
  // The signal's emission holds the operation until it returns.
  if (auto* operation = std::exchange(job->operation, nullptr)) g_object_unref(operation);
}

// Leaves the operation's reference alone, because the "finished" signal that follows releases it.
void onPrintFailed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PrintJob*>(data);
  std::fprintf(stderr, "veskar-pos: falló la impresión %s: %s\n", job->file.c_str(), error ? error->message : "");
  job->answer(Failure(error && error->message ? error->message : "No fue posible imprimir."));
}

// Runs when the "finished" handler is disconnected or the operation is destroyed. It answers a job
// that no signal settled, then frees it.
void freeJob(gpointer data, GClosure*) {
  auto* job = static_cast<PrintJob*>(data);
  job->answer(Json(nullptr));
  delete job;
}

// The returned pointer is borrowed. Only the "finished" connection carries the destroy function;
// giving it to "failed" as well would delete the job twice.
PrintJob* watch(WebKitPrintOperation* operation, PrintDone done) {
  auto* job = new PrintJob{};
  job->operation = WEBKIT_PRINT_OPERATION(g_object_ref(operation));
  job->done = std::move(done);
  g_signal_connect(operation, "failed", G_CALLBACK(onPrintFailed), job);
  g_signal_connect_data(operation, "finished", G_CALLBACK(onPrintFinished), job, freeJob, GConnectFlags(0));
  return job;
}

}  // namespace

// GTK copies the paper size, so the local one can be freed on return.
GtkPageSetup* newPageSetup(const print::PaperChoice& paper) {
  GtkPageSetup* setup = gtk_page_setup_new();
  std::unique_ptr<GtkPaperSize, PaperSizeDeleter> size(newPaperSize(paper));
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_paper_size(setup, size.get());
  gtk_page_setup_set_top_margin(setup, paper.margins.top, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, paper.margins.bottom, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, paper.margins.left, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, paper.margins.right, GTK_UNIT_MM);
  return setup;
}

void printToPdf(WebKitPrintOperation* operation, PrintDone done) {
  const fs::path dir = print::automationPrintDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Attached before printing starts, so that no signal can be missed.
  PrintJob* job = watch(operation, std::move(done));
  job->file = print::nextPrintFile(dir);
  job->part = job->file;
  job->part += ".part";

  std::unique_ptr<GtkPrintSettings, SettingsDeleter> settings(gtk_print_settings_new());
  // GTK names its file printer in the user's language; the print looks the
  // printer up by that name.
  gtk_print_settings_set_printer(settings.get(), g_dgettext("gtk30", "Print to File"));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  std::unique_ptr<char, GFreeDeleter> uri(g_filename_to_uri(job->part.c_str(), nullptr, nullptr));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri.get() : "");
  webkit_print_operation_set_print_settings(operation, settings.get());
  webkit_print_operation_print(operation);
}

void printWithDialog(WebKitPrintOperation* operation, GtkWindow* parent, PrintDone done) {
  PrintJob* job = watch(operation, std::move(done));
  // On any other response nothing is printed and no signal will come, so the reply and the
  // reference are settled here. The unref may free the job, so nothing may touch it afterwards.
  if (webkit_print_operation_run_dialog(operation, parent) != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    job->answer(Json(nullptr));
    if (auto* own = std::exchange(job->operation, nullptr)) g_object_unref(own);
  }
}

}  // namespace veskar::linux_shell
