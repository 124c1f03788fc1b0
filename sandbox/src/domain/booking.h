#pragma once
// Bookable services, providers' free time and appointments: what a booking holds and
// which starts are still free.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "domain/local_time.h"
#include "util/decimal.h"

namespace veskar::domain::booking {

// A catalog service with its booking terms (defaults when never configured).
struct Service {
  std::string variantId, productName, variantName, status, updatedAt;
  bool bookingEnabled = false;
  int duration = 30, before = 0, after = 0;
  std::optional<dec::Fixed> deposit, price;
  std::optional<std::string> priceListId;
};
std::vector<Service> services(db::Connection& c, const std::string& orgId);
std::optional<Service> service(db::Connection& c, const std::string& orgId, const std::string& variantId);
nlohmann::json serviceJson(const Service& s);

struct Settings {
  int slotInterval = 15, leadTime = 0, maxAdvanceDays = 90;
  bool allowWalkIns = true;
  std::optional<std::string> cancellationPolicy;
};
// The branch's settings, else the organization's, else the defaults.
Settings settings(db::Connection& c, const std::string& orgId, const std::optional<std::string>& branchId);

// What booking these services with this provider takes, and costs in the price list.
struct PlannedService {
  std::string variantId, name;
  int duration = 0;
  dec::Fixed price = 0;
};
struct Plan {
  int minutes = 0, before = 0, after = 0;
  dec::Fixed total = 0;
  std::vector<PlannedService> items;
};
// Refuses services not enabled for booking or not offered by the provider.
Plan plan(db::Connection& c, const std::string& orgId, const std::string& providerId,
          const std::vector<std::string>& serviceIds, const std::string& priceListId);

// The zone of the organization and its offset.
std::string zoneOf(db::Connection& c, const std::string& orgId);

// The starts on the local day within the provider's working hours at the branch, clear of
// time blocks and of the spans other live appointments hold, and not before the lead time.
std::vector<std::int64_t> freeStarts(db::Connection& c, const std::string& orgId, const std::string& branchId,
                                     const std::string& providerId, const Plan& p, const local_time::Day& day,
                                     int offset, const std::optional<std::string>& excludeAppointment = std::nullopt);

// 404 unless the provider belongs to the organization and works at the branch.
void requireProviderAt(db::Connection& c, const std::string& orgId, const std::string& providerId,
                       const std::string& branchId);
nlohmann::json providerJson(db::Connection& c, const std::string& providerId);

struct Head {
  std::string id, branchId, providerId, status;
  std::optional<std::string> saleId;
  dec::Fixed total = 0, paid = 0;
  dec::Fixed balance() const { return total > paid ? total - paid : 0; }
};
Head load(db::Connection& c, const std::string& orgId, const std::string& appointmentId);
nlohmann::json appointmentJson(db::Connection& c, const std::string& appointmentId);

// Whether the status may move from `from` to `to` (a final status moves nowhere).
bool transitionAllowed(const std::string& from, const std::string& to);

}  // namespace veskar::domain::booking
