#pragma once
// Services proposed from a price list: one row per line of a printed or typed list
// ("Corte de cabello .... 45 min $150.00"), or per row of a spreadsheet with a name column.
// Nothing is created here; the person reviews the rows first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/sheet.h"

namespace veskar::help {

struct ServiceRow {
  std::size_t sourceRow = 0;
  std::string name;
  std::optional<std::string> description, price, category;  // price as four-decimal text
  std::optional<long> durationMinutes;
  bool review = false;  // read from free text: an interpretation to check
};

// Lines with a price or a duration become services; a short line with neither names the
// category of the lines below it.
std::vector<ServiceRow> rowsFromText(std::string_view text);

struct SheetRows {
  std::vector<ServiceRow> rows;
  std::optional<std::string> error;
};
// The first row holds the headers (Servicio/Nombre, Precio, Duración/Minutos, Categoría, Descripción).
SheetRows rowsFromSheet(const files::Sheet& sheet);

}  // namespace veskar::help
