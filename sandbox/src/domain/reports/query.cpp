/*
 * Turns raw URL parameters into a checked Query, then works out the days and instants its period
 * covers. parseQuery stops at the first bad parameter with a 422. resolvePeriod takes the finished
 * Query with a zone and the current time, finds the local day, gets the range from presetDays and
 * the equally long one before it from previousDays, and converts both to ISO bounds. For a custom
 * period presetDays dereferences both dates untested, so it relies on the checks at the end of
 * parseQuery.
 */
#include "domain/reports/query.h"

#include <set>

#include "http/api.h"
#include "util/clock.h"
#include "util/crypto.h"
#include "util/decimal.h"

namespace veskar::reports {

namespace {
[[noreturn]] void refuse(const std::string& message) { api::fail(422, "validation_error", message); }

const std::set<std::string> kIdParams = {"branchId",   "warehouseId",      "cashRegisterId", "userId",
                                         "providerId", "customerId",       "categoryId",     "brandId",
                                         "productId",  "productVariantId", "serviceId",      "supplierId"};
const std::set<std::string> kPeriods = {"today", "yesterday", "week", "month", "last7", "last30", "custom"};
const std::set<std::string> kMethods = {
    "cash", "card", "bank_transfer", "other", "customer_credit", "appointment_deposit"};
const std::set<std::string> kGroups = {"day",     "hour",    "branch",   "cashier",   "paymentMethod", "payment_method",
                                       "variant", "product", "category", "brand",     "supplier",      "provider",
                                       "service", "status",  "rule",     "price_list"};

std::int64_t integer(const std::string& name, const std::string& text, std::int64_t min, std::int64_t max) {
  // Six characters at most keep v at or below 999999, so the sum below cannot overflow whatever
  // range the caller gives. Only digits pass: "+5" and "1.0" are refused, while "007" reads as 7.
  if (text.empty() || text.size() > 6) refuse("El parámetro " + name + " debe ser un número entero válido.");
  std::int64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') refuse("El parámetro " + name + " debe ser un número entero válido.");
    v = v * 10 + (ch - '0');
  }
  if (v < min || v > max)
    refuse("El parámetro " + name + " debe estar entre " + std::to_string(min) + " y " + std::to_string(max) + ".");
  return v;
}

std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool sortKey(const std::string& s) {
  // Only the shape is checked here; searchAndSort decides whether the column exists. The casts
  // matter because std::isalpha is undefined for negative char values, which bytes of accented
  // letters can be.
  if (s.empty() || s.size() > 64 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
  return true;
}
}  // namespace

Query parseQuery(const std::map<std::string, std::string>& params) {
  Query q;
  // The map yields names in sorted order, so with several bad parameters the one reported is the
  // first by name, not by position in the URL.
  for (const auto& [name, raw] : params) {
    if (raw.empty()) continue;  // empty parameters count as absent
    if (kIdParams.count(name)) {
      if (!crypto::isUuid(raw)) refuse("El filtro " + name + " no es un identificador válido.");
      q.ids[name] = raw;
    } else if (name == "period") {
      if (!kPeriods.count(raw)) refuse("El periodo no es válido.");
      q.period = raw;
    } else if (name == "from" || name == "to") {
      auto day = parseDay(raw);
      if (!day) refuse("La fecha " + std::string(name == "from" ? "inicial" : "final") + " no es válida.");
      (name == "from" ? q.from : q.to) = day;
    } else if (name == "paymentMethod") {
      if (!kMethods.count(raw)) refuse("El método de pago no es válido.");
      q.paymentMethod = raw;
    } else if (name == "groupBy") {
      if (!kGroups.count(raw)) refuse("La agrupación no es válida.");
      // Both spellings are stored as payment_method, the one salesReport compares with.
      q.groupBy = raw == "paymentMethod" ? "payment_method" : raw;
    } else if (name == "search") {
      std::string s = trim(raw);
      if (s.size() > 120) refuse("La búsqueda admite hasta 120 caracteres.");
      if (!s.empty()) q.search = s;
    } else if (name == "page") {
      q.page = integer(name, raw, 1, 10000);
    } else if (name == "pageSize") {
      q.pageSize = integer(name, raw, 1, 100);
    } else if (name == "sortBy") {
      if (!sortKey(raw)) refuse("La columna para ordenar no es válida.");
      q.sortBy = raw;
    } else if (name == "sortDirection") {
      if (raw != "asc" && raw != "desc") refuse("La dirección de orden debe ser asc o desc.");
      q.ascending = raw == "asc";
    } else if (name == "slowDays") {
      q.slowDays = integer(name, raw, 1, 3650);
    } else if (name == "slowUnits") {
      auto units = raw.size() <= 15 && raw[0] != '-' && raw[0] != '+' ? dec::parse(raw) : std::nullopt;
      // The shape is judged on the text itself: up to 10 characters before the point and 4 after
      // it, or 10 in all without a point. The result is in ten-thousandths, so "2.5" is stored as
      // 25000.
      std::size_t point = raw.find('.');
      bool shape = point == std::string::npos ? raw.size() <= 10 : point <= 10 && raw.size() - point - 1 <= 4;
      if (!units || !shape || *units < 0) refuse("Las unidades deben ser cero o un número positivo.");
      q.slowUnits = *units;
    } else {
      refuse("El parámetro " + name + " no se reconoce.");
    }
  }
  // These checks wait until the loop ends because "from" is visited before "period" and "to" after
  // it. Dates sent without a period are refused too, since the default is last30.
  if (q.period == "custom") {
    if (!q.from || !q.to) refuse("El periodo personalizado requiere ambas fechas.");
    if (*q.from > *q.to) refuse("La fecha inicial debe ser anterior o igual a la final.");
  } else if (q.from || q.to) {
    refuse("Las fechas sólo se aceptan para el periodo personalizado.");
  }
  return q;
}

// Both ends are inclusive, hence today - 6 for seven days and today - 29 for thirty. Week and
// month run up to today, not to their calendar end. last30 is the fall-through case.
DayRange presetDays(const Query& q, Day today) {
  if (q.period == "custom") return {*q.from, *q.to};
  if (q.period == "today") return {today, today};
  if (q.period == "yesterday") return {today - 1, today - 1};
  if (q.period == "week") return {today - weekday(today), today};
  if (q.period == "month") {
    int y, m, d;
    civilFromDay(today, y, m, d);
    return {dayFromCivil(y, m, 1), today};
  }
  if (q.period == "last7") return {today - 6, today};
  return {today - 29, today};
}

// Days 100 to 106 have length 7 and give 93 to 99. For a month this means the same number of days,
// not the previous calendar month: 1 to 10 March is compared with the ten days that end on the
// last of February.
DayRange previousDays(DayRange current) {
  Day length = current.to - current.from + 1;
  return {current.from - length, current.from - 1};
}

Period resolvePeriod(const Query& q, const std::string& zone, std::int64_t nowSeconds) {
  Period p;
  p.zone = knownZone(zone);
  p.current = presetDays(q, localDay(p.zone, nowSeconds));
  p.previous = previousDays(p.current);
  auto iso = [&](Day day) { return clock::isoFromMillis(dayStart(p.zone, day) * 1000); };
  p.fromIso = iso(p.current.from);
  // The range's last day is inclusive but the ISO bound is exclusive, so it is the start of the
  // following day.
  p.toIso = iso(p.current.to + 1);
  p.previousFromIso = iso(p.previous.from);
  p.previousToIso = iso(p.previous.to + 1);
  return p;
}

}  // namespace veskar::reports
