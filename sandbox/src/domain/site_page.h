#pragma once
// The public site as an HTML page: the owner's texts escaped, links only to safe destinations,
// the design tokens in one style block whose hash the page's own content security policy names.
#include <nlohmann/json.hpp>
#include <string>

#include "domain/site_catalog.h"

namespace veskar::domain::site {

struct PageInput {
  nlohmann::json config;  // a checked draft (published, or the draft for a preview)
  SiteCatalog catalog;
  std::string orgId;
  std::string mediaOrigin;  // storage keys become addresses under it
  bool preview = false;
};

struct Page {
  std::string html;
  std::string contentSecurityPolicy;
};

Page renderPage(const PageInput& input);
// A short page for an address with no site, or a paused one.
Page unavailablePage(const std::string& message);

std::string escapeHtml(const std::string& text);

}  // namespace veskar::domain::site
