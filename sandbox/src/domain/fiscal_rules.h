#pragma once
// The rules a receiver's and an issuer's fiscal data must meet before a CFDI can carry them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::domain::fiscal {

// Trimmed and upper-cased (Ñ included), as the RFC is stored.
std::string normalizeRfc(std::string_view text);
// Three (company) or four (person) of A–Z, Ñ or "&", six digits (the date) and three letters or digits.
bool rfcValid(std::string_view normalized);
bool postalCodeValid(std::string_view text);
// The generic RFC of sales to the general public.
inline constexpr std::string_view kPublicRfc = "XAXX010101000";

// The SAT's name of a tax regime or a CFDI use; nullopt when the code is not in the catalog.
std::optional<std::string> regimeName(std::string_view code);
std::optional<std::string> cfdiUseName(std::string_view code);
// Whether the receiver's regime may receive a CFDI with that use (SAT use catalog, regime column).
bool regimeAllowsUse(std::string_view regime, std::string_view use);

struct CatalogEntry {
  std::string_view code;
  std::string_view description;
};
// The SAT's tax regimes, CFDI uses, payment forms and payment methods the stand-in knows.
std::vector<CatalogEntry> regimes();
std::vector<CatalogEntry> cfdiUses();
std::vector<CatalogEntry> paymentForms();
std::vector<CatalogEntry> paymentMethods();

// A rate as the record carries it: one digit, optionally a point and one to six decimals, 0 to 1.
// Answers millionths, or nullopt when malformed or above 1.
std::optional<long> rateMillionths(std::string_view text);
// Millionths written back with six decimals ("0.160000").
std::string rateText(long millionths);

}  // namespace veskar::domain::fiscal
