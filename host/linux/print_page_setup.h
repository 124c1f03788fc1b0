#pragma once
// The GTK side of page printing: the chosen paper as a GtkPageSetup, and the
// automation print that writes a PDF file instead of showing a dialog.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

#include "common/json.h"
#include "common/result.h"
#include "print/page_setup.h"

namespace veskar::linux_shell {

// A new page setup (the caller owns the reference).
GtkPageSetup* newPageSetup(const print::PaperChoice& paper);

// Runs `done` once when the printout ends: finished, failed (with WebKit's
// text), or dropped without either (a cancelled dialog).
using PrintDone = std::function<void(const Result<Json>&)>;

// Prints `operation` with its page setup to the next print-<n>.pdf of the
// automation print folder, without a dialog. The file appears under its
// final name only once it is complete; one line on stderr names it.
void printToPdf(WebKitPrintOperation* operation, PrintDone done);

// Shows the print dialog for `operation` over `parent`, then prints.
void printWithDialog(WebKitPrintOperation* operation, GtkWindow* parent, PrintDone done);

}  // namespace veskar::linux_shell
