#pragma once
#include <array>
#include <string_view>

namespace veskar::domain {

// Every permission key the desktop client knows.
inline constexpr std::array<std::string_view, 74> kAllPermissions{
    "organization.manage", "business_profile.view", "business_profile.manage", "hardware.view",
    "hardware.manage", "hardware.test", "cash_drawer.open", "fiscal.view", "fiscal.manage", "public_site.manage",
    "shop.manage", "shop.orders.manage", "public_booking.manage", "sales.view", "sales.create", "sales.discount",
    "customer_credit.sell", "loyalty.redeem", "fiscal.issue", "fiscal.cancel", "fiscal.download", "cash.view",
    "cash.open", "cash.move", "cash.close", "cash.view_expected", "customers.view", "customers.manage",
    "customer_credit.view", "customer_credit.manage", "loyalty.view", "loyalty.manage", "layaway.create",
    "layaway.pay", "layaway.cancel", "layaway.complete", "appointments.view", "appointments.manage",
    "appointments.cancel", "appointment_payments.collect", "providers.view", "providers.manage",
    "labels.manage_templates", "products.manage", "categories.manage", "brands.manage", "prices.manage",
    "inventory.view", "inventory.adjust", "inventory.transfer", "inventory.count", "inventory.count.view_expected",
    "inventory.manage_lots", "inventory.manage_stock_policy", "purchases.view", "purchases.manage",
    "purchases.receive", "suppliers.view", "suppliers.manage", "accounts_payable.view", "accounts_payable.pay",
    "costs.view", "promotions.view", "promotions.manage", "pricing_rules.manage", "reports.view", "reports.sales",
    "reports.products", "reports.inventory", "reports.customers", "reports.purchases", "reports.appointments",
    "reports.financial", "reports.export"};

// What a cashier works with: the counter, the register's cash and looking up customers.
inline constexpr std::array<std::string_view, 11> kCashierPermissions{
    "sales.view", "sales.create", "loyalty.redeem", "customer_credit.sell", "cash.view", "cash.open",
    "cash.move", "cash.close", "customers.view", "customers.manage", "hardware.view"};

}  // namespace veskar::domain
