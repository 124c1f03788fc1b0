#pragma once
// application/x-www-form-urlencoded, as browsers write and read it.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veskar::google {

// Pairs joined with '&' in the given order; spaces become '+', and every byte
// but ASCII letters, digits and * - . _ is percent-encoded.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs);

// Parameters of a query; a later parameter of the same name replaces an
// earlier one. Malformed percent escapes are kept as they are.
std::map<std::string, std::string> formDecode(std::string_view query);

}  // namespace veskar::google
