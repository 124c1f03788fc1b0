#pragma once
// The first step of a catalog import: a read spreadsheet turned into proposed products and
// variants, each row with a decision, its reasons and its problems. Nothing is written.
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "files/sheet.h"
#include "util/decimal.h"

namespace veskar::domain::importing {

struct Row {
  std::int64_t sourceRow = 0;
  std::string decision;  // import, simple, pending, exclude
  std::string productName, originalName, sourceCode;
  std::vector<std::string> sourceCodes;  // every code of the row, the main one first
  std::string department, color, size, brand, unitCode, kind;
  std::vector<std::string> suggestedSizes;
  std::string range;
  std::optional<dec::Fixed> price, wholesalePrice, cost, stock;
  std::optional<std::int64_t> wholesaleFrom;
  std::string confidence;
  std::vector<std::string> reasons, issues;
  bool missing = false;
};

struct Analysis {
  std::string sourceSystem, sourceImportId;
  std::vector<Row> rows;
  nlohmann::json departmentSuggestions = nlohmann::json::array();
  std::vector<std::string> columns;            // the header row's cells, as the file writes them
  std::vector<std::string> unresolvedColumns;  // header cells no field was matched to
  // For an unresolved column, the field its header seems to name (empty when none) and why.
  std::map<std::string, std::pair<std::string, std::string>> suggestions;
  std::int64_t rulesResolved = 0;
};

// The mapping's member naming the file's row (1 to 50) that holds the headers; the others
// point fields at columns by header text.
inline constexpr const char* kHeaderRowKey = "headerRow";
inline constexpr std::int64_t kMaxHeaderRow = 50;

// Refusals of the input as a whole (no name column, a mapping naming an absent column) are
// thrown as API errors; problems of single rows stay on the rows.
Analysis analyze(db::Connection& c, const std::string& orgId, const files::Sheet& sheet, const std::string& fileKind,
                 const nlohmann::json& mapping, const std::string& sourceImportId);

nlohmann::json analysisJson(const Analysis& a);

inline constexpr const char* kDifferentPrices = "Precios diferentes";
inline constexpr const char* kRepeatedCombination = "Combinaciones repetidas";

}  // namespace veskar::domain::importing
