/*
 * Declares the functions that fill the router, one per area of the API, with a common signature:
 * each takes the router and the app. The reports and sales ones show the pattern, adding a method,
 * a path, an access level and a handler per endpoint. Paths under an organization are built with
 * route(), which is inline so that several source files can include its definition.
 */
#pragma once
#include <string>

#include "app/app.h"
#include "http/router.h"

namespace veskar::routes {

// A path under one organization, e.g. route("/cash/current").
inline std::string route(const char* tail) { return std::string(http::kOrg) + tail; }

void session(http::Router& r, App& app);
void organization(http::Router& r, App& app);
void catalog(http::Router& r, App& app);
void productEditor(http::Router& r, App& app);
void inventory(http::Router& r, App& app);
void shop(http::Router& r, App& app);
void shopOrders(http::Router& r, App& app);
void shopSettings(http::Router& r, App& app);
void shopStorefront(http::Router& r, App& app);
void productFiles(http::Router& r, App& app);
void pos(http::Router& r, App& app);
void sales(http::Router& r, App& app);
void cash(http::Router& r, App& app);
void customers(http::Router& r, App& app);
void layaways(http::Router& r, App& app);
void devices(http::Router& r, App& app);
void news(http::Router& r, App& app);
void site(http::Router& r, App& app);
void publicSite(http::Router& r, App& app);
void integrations(http::Router& r, App& app);
void faults(http::Router& r, App& app);
// Shares its name with the `reports` namespace. Writing reports::Query inside routes still works,
// because lookup of a name before :: ignores functions.
void reports(http::Router& r, App& app);
void fiscal(http::Router& r, App& app);
void promotions(http::Router& r, App& app);
void booking(http::Router& r, App& app);
void appointments(http::Router& r, App& app);
void labels(http::Router& r, App& app);
void purchases(http::Router& r, App& app);
void help(http::Router& r, App& app);
void serviceImport(http::Router& r, App& app);
}  // namespace veskar::routes
