#pragma once
// Layaways ("apartados"): goods held for a customer who pays them in instalments before
// a due date, then takes them home as a sale. The held goods are reservation movements of
// the stock ledger, cash instalments are movements of the register's open shift and
// instalments on the customer's credit are charges of their account.
//
// Life: active (balance pending) -> paid (payments cover the total) -> completed (turned
// into a sale). An active or paid layaway may be cancelled: the goods are released and
// what was paid goes back the way it came (cash from the register's open shift, credit
// back to the customer's account, card, transfer and other outside the drawer).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/db.h"
#include "domain/pricing.h"
#include "util/decimal.h"

namespace veskar::domain::layaway {

struct Actor {
  std::string id, name;
};

struct PaymentIn {
  std::string operationId;
  std::string method;  // cash | card | bank_transfer | customer_credit | other
  dec::Fixed amount = 0;
  std::optional<std::string> reference;
  std::optional<std::string> registerId;  // cash: the register whose open shift takes it
};

struct CreateIn {
  SaleInput sale;       // branch, warehouse, register, price list, customer and the lines at retail prices
  std::string dueDate;  // ISO time stamp
  std::optional<std::string> note;
  std::optional<PaymentIn> initialPayment;
};

struct Head {
  std::string id, orgId, branchId, warehouseId, customerId, customerName, status, dueDate;
  std::optional<std::string> registerId;
  std::int64_t number = 0;
  dec::Fixed total = 0, paid = 0;
  std::string label() const { return "Apartado #" + std::to_string(number); }
};

// 404 unless the layaway belongs to the organization.
Head load(db::Connection& c, const std::string& orgId, const std::string& id);

// Each call runs inside the caller's write transaction and refuses with api::fail.
std::string create(db::Connection& c, const std::string& orgId, const Actor& who, const CreateIn& in,
                   const std::string& now);
void pay(db::Connection& c, const Actor& who, const Head& h, const PaymentIn& p, const std::string& now);
void extend(db::Connection& c, const Head& h, const std::string& dueDate, const std::string& now);
void cancel(db::Connection& c, const Actor& who, const Head& h, const std::string& now);
// Turns a paid layaway into a completed sale; returns the sale's id.
std::string complete(db::Connection& c, const Actor& who, const Head& h, const std::string& now);

nlohmann::json toJson(db::Connection& c, const std::string& id);

}  // namespace veskar::domain::layaway
