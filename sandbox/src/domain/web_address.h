#pragma once
// The web address (slug) rule of the online shop and the public site: "Pedro Guzmán"
// becomes "pedro-guzman". The interface applies the same rule while the owner types.
#include <string>

namespace veskar::domain {

inline constexpr std::size_t kWebAddressMaxLength = 120;

// NFKD without combining marks, lower case, white space to "-", only a–z, 0–9 and single
// inner hyphens.
std::string normalizeWebAddress(const std::string& text);
// A non-empty address of at most 120 characters made of a–z, 0–9 and single inner hyphens.
bool isValidWebAddress(const std::string& address);

}  // namespace veskar::domain
