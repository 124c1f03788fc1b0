#pragma once
// The public site's draft as the editor sends it: checked member by member and returned in
// its normal form (trimmed name, normalised address). Refusals are 400 with a Spanish message.
#include <nlohmann/json.hpp>
#include <string>

namespace veskar::domain::site {

// Where a button or a banner may lead: an offered key, a path inside the site or an http(s)
// address; never a scheme that runs in the visitor's page (javascript:, data:).
bool isSafeDestination(const std::string& text);
// A web address, or a storage key of this organization's uploads.
bool isMediaReference(const std::string& text, const std::string& orgId);
bool isWebUrl(const std::string& text);

// The checked draft; `publishing` also needs a name and an address.
nlohmann::json checkDraft(const nlohmann::json& body, const std::string& orgId, bool publishing);
// The checked banner input.
nlohmann::json checkBanner(const nlohmann::json& body, const std::string& orgId);

}  // namespace veskar::domain::site
