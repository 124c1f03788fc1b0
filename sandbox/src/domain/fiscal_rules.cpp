/*
 * Checks and normalizes the fiscal data a CFDI carries, and serves the catalogs behind those
 * checks. The regimes and uses live in constant tables that both the lookups and the listing
 * functions read, so an entry added to a table shows up in both. rfcValid expects text that has
 * been through normalizeRfc. Rates go from text to integer millionths and back without floating
 * point.
 */
#include "domain/fiscal_rules.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace veskar::domain::fiscal {

namespace {

// The two UTF-8 bytes of ñ and Ñ. They are matched as a pair because toupper works on single
// bytes.
constexpr std::string_view kLowerEnye = "\xC3\xB1", kUpperEnye = "\xC3\x91";

// Views of string literals, which last for the whole program, so the catalog entries built from
// them stay valid for callers.
struct Named {
  std::string_view code;
  std::string_view name;
};

constexpr std::array kRegimes = {
    Named{"601", "General de Ley Personas Morales"},
    Named{"603", "Personas Morales con Fines no Lucrativos"},
    Named{"605", "Sueldos y Salarios e Ingresos Asimilados a Salarios"},
    Named{"606", "Arrendamiento"},
    Named{"607", "Régimen de Enajenación o Adquisición de Bienes"},
    Named{"608", "Demás ingresos"},
    Named{"610", "Residentes en el Extranjero sin Establecimiento Permanente en México"},
    Named{"611", "Ingresos por Dividendos (socios y accionistas)"},
    Named{"612", "Personas Físicas con Actividades Empresariales y Profesionales"},
    Named{"614", "Ingresos por intereses"},
    Named{"615", "Régimen de los ingresos por obtención de premios"},
    Named{"616", "Sin obligaciones fiscales"},
    Named{"620", "Sociedades Cooperativas de Producción que optan por diferir sus ingresos"},
    Named{"621", "Incorporación Fiscal"},
    Named{"622", "Actividades Agrícolas, Ganaderas, Silvícolas y Pesqueras"},
    Named{"623", "Opcional para Grupos de Sociedades"},
    Named{"624", "Coordinados"},
    Named{"625", "Régimen de las Actividades Empresariales con ingresos a través de Plataformas Tecnológicas"},
    Named{"626", "Régimen Simplificado de Confianza"},
};

// Regime columns of the SAT's use catalog, grouped: the uses a business buying goods may
// declare, the personal deductions of individuals, and the uses open to every regime.
constexpr std::string_view kBusinessRegimes = "601 603 606 612 620 621 622 623 624 625 626";
constexpr std::string_view kPersonalRegimes = "605 606 608 611 612 614 607 615 625";
// Has to name each code of kRegimes. A regime added there but not here would be refused even the
// uses open to all.
constexpr std::string_view kAllRegimes = "601 603 605 606 608 610 611 612 614 616 620 621 622 623 624 607 615 625 626";

struct Use {
  std::string_view code;
  std::string_view name;
  std::string_view regimes;
};

constexpr std::array kUses = {
    Use{"G01", "Adquisición de mercancías", kBusinessRegimes},
    Use{"G02", "Devoluciones, descuentos o bonificaciones", kBusinessRegimes},
    Use{"G03", "Gastos en general", kBusinessRegimes},
    Use{"I01", "Construcciones", kBusinessRegimes},
    Use{"I02", "Mobiliario y equipo de oficina por inversiones", kBusinessRegimes},
    Use{"I04", "Equipo de cómputo y accesorios", kBusinessRegimes},
    Use{"I08", "Otra maquinaria y equipo", kBusinessRegimes},
    Use{"D01", "Honorarios médicos, dentales y gastos hospitalarios", kPersonalRegimes},
    Use{"D02", "Gastos médicos por incapacidad o discapacidad", kPersonalRegimes},
    Use{"D10", "Pagos por servicios educativos (colegiaturas)", kPersonalRegimes},
    Use{"S01", "Sin efectos fiscales", kAllRegimes},
    Use{"CP01", "Pagos", kAllRegimes},
    Use{"CN01", "Nómina", "605"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Relies on three-character codes separated by one space, so entries start at multiples of four.
// Looking for "606" in "605 606 608" fails at 0 and matches at 4.
bool listed(std::string_view list, std::string_view code) {
  for (std::size_t at = 0; at + code.size() <= list.size(); at += 4)
    if (list.substr(at, code.size()) == code) return true;
  return false;
}

}  // namespace

// Trims the ends only. Spaces inside the text stay and make rfcValid refuse it.
std::string normalizeRfc(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string out;
  for (std::size_t i = begin; i < end; ++i) {
    if (text.substr(i, 2) == kLowerEnye) {
      out += kUpperEnye;
      // Skips the second byte of the ñ just replaced.
      ++i;
    } else {
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
    }
  }
  return out;
}

bool rfcValid(std::string_view rfc) {
  std::size_t i = 0;
  // Counts characters, not bytes, since Ñ takes two bytes but is one letter.
  int letters = 0;
  while (i < rfc.size() && letters < 4) {
    if (isUpper(rfc[i]) || rfc[i] == '&') {
      ++i;
    } else if (rfc.substr(i, 2) == kUpperEnye) {
      i += 2;
    } else {
      break;
    }
    ++letters;
  }
  if (letters < 3) return false;
  std::string_view rest = rfc.substr(i);
  // Fixes the total length: "XAXX010101000" has four letters and "AAA010101AAA" three, each
  // followed by nine characters. A fifth letter would leave ten and fail.
  if (rest.size() != 9) return false;
  // Checks for digits only, not for a real calendar date.
  for (std::size_t k = 0; k < 6; ++k)
    if (!isDigit(rest[k])) return false;
  for (std::size_t k = 6; k < 9; ++k)
    if (!isDigit(rest[k]) && !isUpper(rest[k])) return false;
  return true;
}

bool postalCodeValid(std::string_view text) {
  if (text.size() != 5) return false;
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

std::optional<std::string> regimeName(std::string_view code) {
  for (const auto& r : kRegimes)
    if (r.code == code) return std::string(r.name);
  return std::nullopt;
}

std::optional<std::string> cfdiUseName(std::string_view code) {
  for (const auto& u : kUses)
    if (u.code == code) return std::string(u.name);
  return std::nullopt;
}

bool regimeAllowsUse(std::string_view regime, std::string_view use) {
  // The length test protects listed, whose steps assume three characters. An unknown regime is
  // refused before the use is looked at.
  if (regime.size() != 3 || !regimeName(regime)) return false;
  for (const auto& u : kUses)
    if (u.code == use) return listed(u.regimes, regime);
  // A use outside the catalog is allowed for no regime.
  return false;
}

std::vector<CatalogEntry> regimes() {
  std::vector<CatalogEntry> out;
  for (const auto& r : kRegimes) out.push_back({r.code, r.name});
  return out;
}

std::vector<CatalogEntry> cfdiUses() {
  std::vector<CatalogEntry> out;
  for (const auto& u : kUses) out.push_back({u.code, u.name});
  return out;
}

// Includes the four codes that paymentFormOf can return.
std::vector<CatalogEntry> paymentForms() {
  return {{"01", "Efectivo"},           {"02", "Cheque nominativo"}, {"03", "Transferencia electrónica de fondos"},
          {"04", "Tarjeta de crédito"}, {"28", "Tarjeta de débito"}, {"99", "Por definir"}};
}

std::vector<CatalogEntry> paymentMethods() {
  return {{"PUE", "Pago en una sola exhibición"}, {"PPD", "Pago en parcialidades o diferido"}};
}

std::optional<long> rateMillionths(std::string_view text) {
  // The first character must be a digit, so signs, spaces and ".5" are refused.
  if (text.empty() || !isDigit(text[0])) return std::nullopt;
  long whole = text[0] - '0';
  long fraction = 0;
  if (text.size() > 1) {
    // Eight characters are one digit, the point and six decimals. "1." is refused for having no
    // decimals.
    if (text[1] != '.' || text.size() < 3 || text.size() > 8) return std::nullopt;
    long scale = 100000;
    for (char c : text.substr(2)) {
      if (!isDigit(c)) return std::nullopt;
      // Each digit is worth a tenth of the one before: "0.16" adds 100000 and 60000, giving
      // 160000.
      fraction += (c - '0') * scale;
      scale /= 10;
    }
  }
  long value = whole * 1000000 + fraction;
  // "1" gives exactly 1000000 and passes, while "1.000001" is refused.
  if (value > 1000000) return std::nullopt;
  return value;
}

// Meant for values from zero up, as rateMillionths returns them. A negative remainder would print
// its own minus after the point.
std::string rateText(long millionths) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld.%06ld", millionths / 1000000, millionths % 1000000);
  return buf;
}

}  // namespace veskar::domain::fiscal
