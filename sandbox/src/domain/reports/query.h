#pragma once
// A report's query: parameters read from the URL, checked, and the period they name cut in
// the organization's time zone.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "domain/reports/calendar.h"

namespace veskar::reports {

struct DayRange {
  Day from = 0;
  Day to = 0;  // inclusive
};

struct Period {
  std::string zone;
  DayRange current, previous;
  // Instants as ISO texts: [fromIso, toIso) for comparisons with stored times.
  std::string fromIso, toIso, previousFromIso, previousToIso;
};

struct Query {
  std::string period = "last30";
  std::optional<Day> from, to;
  std::map<std::string, std::string> ids;  // branchId, warehouseId, ... by parameter name
  std::optional<std::string> paymentMethod, groupBy, search, sortBy;
  bool ascending = false;
  std::int64_t page = 1, pageSize = 25;
  std::int64_t slowDays = 30;
  std::int64_t slowUnits = 0;  // ten-thousandths

  std::optional<std::string> id(const std::string& name) const {
    auto it = ids.find(name);
    return it == ids.end() ? std::nullopt : std::optional(it->second);
  }
};

// Reads the parameters; any problem is an api 422 with the message a person can act on.
Query parseQuery(const std::map<std::string, std::string>& params);
// The days a preset covers on `today` (local), and the equivalent days just before.
DayRange presetDays(const Query& q, Day today);
DayRange previousDays(DayRange current);
Period resolvePeriod(const Query& q, const std::string& zone, std::int64_t nowSeconds);

}  // namespace veskar::reports
