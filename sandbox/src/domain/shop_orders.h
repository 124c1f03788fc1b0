#pragma once
// Web orders: placed from the storefront, priced like the counter with the shop's price list,
// their goods held in the branch's warehouse until the order is charged at a register.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "db/db.h"
#include "domain/pricing.h"
#include "util/decimal.h"

namespace veskar::domain {

struct ShopOrderLineIn {
  std::string variantId;
  dec::Fixed quantity = 0;
  std::optional<dec::Fixed> expectedUnitPrice;
};

struct ShopOrderIn {
  std::string idempotencyKey;
  std::string fulfillmentMethod;  // pickup | delivery
  std::string customerName;
  std::optional<std::string> customerEmail, customerPhone, deliveryAddress, notes;
  std::vector<ShopOrderLineIn> lines;
};

// Where the shop sells: the organization's branch, its warehouse and the shop's price list.
struct ShopPlace {
  std::string orgId, branchId, warehouseId, priceListId, currency;
  bool pickup = true, delivery = false;
};

// The shop of the web address `slug`, when it is switched on and complete.
std::optional<ShopPlace> openShopBySlug(db::Connection& c, const std::string& slug);

// Places the order (or answers the one already placed under the same idempotency key):
// prices it and stores it as `pending_payment`. Runs inside the caller's transaction; 409 or
// 422 with a Spanish message when it cannot be taken. An order holds no stock: price and stock
// are confirmed when it is charged, as the order's detail tells the branch. `holdStock` true
// would hold its goods with the ledger's reservation movements (nothing asks for it today).
nlohmann::json placeShopOrder(db::Connection& c, const ShopPlace& shop, const ShopOrderIn& in, const std::string& now,
                              bool holdStock = false);

struct StoredShopOrder {
  nlohmann::json doc;  // the order as the client reads it
  std::string orgId, warehouseId, priceListId;
};

std::optional<StoredShopOrder> findShopOrder(db::Connection& c, const std::string& orgId, const std::string& orderId);
// The organization's orders, newest first; of one branch when given.
std::vector<StoredShopOrder> listShopOrders(db::Connection& c, const std::string& orgId,
                                            const std::optional<std::string>& branchId);

// The counter's sale input for the order: its branch, warehouse, price list and lines, no register.
SaleInput shopOrderSaleInput(const StoredShopOrder& order);

}  // namespace veskar::domain
