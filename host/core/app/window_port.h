#pragma once
// What the portable core asks of the platform window. The GTK shell and a
// future Windows shell implement it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/result.h"
#include "print/page_setup.h"

namespace veskar {

class WindowPort {
 public:
  virtual ~WindowPort() = default;
  // "light", "dark", or nullopt to follow the system.
  virtual void setTheme(std::optional<std::string> theme) = 0;
  virtual void toggleMaximize() = 0;
  // Closes the window without asking the page again.
  virtual void destroy() = 0;
  // Read-only queries ("title", "inner_size", "is_maximized", "theme", ...);
  // nullopt when the query is unknown.
  virtual std::optional<Json> query(std::string_view what) = 0;
  // Hands a URL to the system's default browser or mail/phone handler.
  virtual bool openExternal(const std::string& url) = 0;
  // Prints the page on the paper `preparation` calls for (nullopt: the
  // default paper); `done` runs once, on the event thread, when the printout
  // is finished, cancelled or failed.
  virtual void printPage(std::optional<print::PrintPreparation> preparation,
                         std::function<void(const Result<Json>&)> done) = 0;
};

}  // namespace veskar
