#pragma once
// What the public site shows of the business: the shop's published products priced from the
// shop's list, the active collections, the bookable services and the banners in force.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/db.h"

namespace veskar::domain::site {

struct SiteProduct {
  std::string name, price, imageUrl;  // price: decimal text of the shop's list
};
struct SiteService {
  std::string name, price;
  std::int64_t minutes = 0;
};

struct SiteCatalog {
  std::vector<SiteProduct> products;
  std::vector<std::string> collections;
  std::vector<SiteService> services;
  nlohmann::json banners = nlohmann::json::array();  // active and within their dates, in order
  std::string currency;
};

SiteCatalog readCatalog(db::Connection& c, const std::string& orgId, const std::string& nowIso);
// The catalogue as the editor's preview reads it.
nlohmann::json catalogJson(const SiteCatalog& catalog);

}  // namespace veskar::domain::site
