#pragma once
// What every inventory route checks: the query members it reads, the warehouse and its branch,
// the variant that keeps stock; and the routes of each part of the inventory.
#include <optional>
#include <string>

#include "http/api.h"
#include "http/router.h"

namespace veskar::routes::stock {

bool branchAllowed(const api::Ctx& c, const std::string& branchId);
std::optional<std::string> uuidQuery(const api::Ctx& c, const char* name);
std::optional<std::string> textQuery(const api::Ctx& c, const char* name, std::size_t maxLen);

struct WarehouseRow {
  std::string id, branchId, name;
};
// The warehouse, refused unless it belongs to the organization, to a branch the user works in,
// and is active.
WarehouseRow warehouseFor(const api::Ctx& c, const std::string& id);
// The variant, refused unless its product keeps stock.
void requireStockedVariant(const api::Ctx& c, const std::string& variantId);
// One movement as the history shows it.
api::json movementRecord(api::Ctx& c, const std::string& movementId, const std::string& warehouseId,
                         const std::string& variantId);

void transferRoutes(http::Router& r);
void countRoutes(http::Router& r);
void policyRoutes(http::Router& r);
void lotRoutes(http::Router& r);

}  // namespace veskar::routes::stock
