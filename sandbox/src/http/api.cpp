/*
 * Gives request handlers their checked input: Ctx reads the query and body and checks permissions,
 * Fields reads typed values out of a JSON object, and the free functions handle paging and branch
 * filtering. Rejections go through fail, which throws an ApiError, so a helper that returns has
 * passed its checks. The branch checks use the member directly and need it to be set beforehand.
 * For paging, limitParam and decodeCursor supply limit and offset, and nextPageCursor builds the
 * cursor for the following page.
 */
#include "http/api.h"

#include "util/crypto.h"

namespace veskar::api {

// Never returns normally; callers go on to use the checked value without a further test.
void fail(int status, std::string code, std::string message) {
  throw ApiError(status, std::move(code), std::move(message));
}

void invalid(const std::string& path, const std::string& detail) {
  fail(400, "validation_error",
       detail.empty() ? "El campo " + path + " no es válido." : "El campo " + path + " no es válido: " + detail);
}

void notFound(const std::string& message) { fail(404, "not_found", message); }

// An empty optional stands for a result that did not fit, and is answered with 422.
dec::Fixed withinRange(std::optional<dec::Fixed> value, const std::string& subject) {
  if (!value) fail(422, "out_of_range", subject + " excede el máximo permitido (14 dígitos enteros).");
  return *value;
}

std::optional<std::string> Ctx::query(const std::string& name) const {
  if (!req.has_param(name.c_str())) return std::nullopt;
  std::string v = req.get_param_value(name.c_str());
  // The texts "null" and "undefined" are what a script sends when it puts a missing value into a
  // URL, so they count as absent. An empty value is still returned, and callers test for it.
  if (v == "null" || v == "undefined") return std::nullopt;
  return v;
}

json Ctx::body() const {
  // The size is checked before parsing, so a body over 524288 bytes costs no parsing work.
  if (req.body.size() > 512 * 1024) fail(413, "payload_too_large", "La solicitud es demasiado grande.");
  if (req.body.empty()) fail(400, "invalid_json", "La solicitud debe incluir un cuerpo JSON.");
  // With exceptions turned off, malformed input yields a discarded value, which the next line
  // turns into a 400.
  json parsed = json::parse(req.body, nullptr, false);
  if (parsed.is_discarded()) fail(400, "invalid_json", "El cuerpo de la solicitud no es JSON válido.");
  if (!parsed.is_object()) fail(400, "invalid_json", "El cuerpo de la solicitud debe ser un objeto JSON.");
  return parsed;
}

// Without a member every permission is denied.
bool Ctx::can(const std::string& permission) const { return member && member->permissions.count(permission) > 0; }

void Ctx::require(const std::string& permission) const {
  if (!can(permission)) fail(403, "forbidden", "Tu rol no tiene permiso para realizar esta acción.");
}

void Ctx::requireBranch(const std::string& branchId) const {
  // The organisation is part of the lookup, so a branch of another organisation gets the same
  // answer as an unknown or inactive one. Only then is the member's own branch list consulted.
  auto st = db.prepare("SELECT 1 FROM branches WHERE id = ? AND org_id = ? AND status = 'active'");
  st.bindAll(branchId, member->orgId);
  if (!st.step()) fail(403, "branch_forbidden", "La sucursal no pertenece a esta organización.");
  if (!member->allBranches && member->branches.count(branchId) == 0)
    fail(403, "branch_forbidden", "Tu usuario no tiene acceso a esta sucursal.");
}

Fields::Fields(const json& j, std::string prefix) : j_(j), prefix_(std::move(prefix)) {
  if (!j_.is_object()) invalid(prefix_.empty() ? "cuerpo" : prefix_, "se esperaba un objeto");
}

// Refuses unknown keys so that a misspelled field is reported and not silently ignored. The prefix
// gives the full place in the message: prefix "items" and key "nombre" yield "items.nombre".
void Fields::strict(std::initializer_list<const char*> allowed) const {
  for (auto it = j_.begin(); it != j_.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) {
      std::string p = prefix_.empty() ? it.key() : prefix_ + "." + it.key();
      fail(400, "validation_error", "El campo " + p + " no está permitido.");
    }
  }
}

// An explicit null counts as absent, so the optional readers return nullopt for both cases.
bool Fields::has(const char* key) const { return j_.contains(key) && !j_.at(key).is_null(); }

// Unlike has, this accepts a null value; the typed readers then refuse it because its type is
// wrong.
const json& Fields::at(const char* key) const {
  if (!j_.contains(key)) fail(400, "validation_error", "Falta el campo " + path(key) + ".");
  return j_.at(key);
}

namespace {
std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}
std::size_t utf8Length(const std::string& s) {
  std::size_t n = 0;
  // Counts every byte except UTF-8 continuation bytes (binary 10xxxxxx), so "ñ", stored in two
  // bytes, counts as one character.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

std::string Fields::str(const char* key, std::size_t minLen, std::size_t maxLen) const {
  const json& v = at(key);
  if (!v.is_string()) invalid(path(key), "se esperaba texto");
  // Trimming comes before measuring, so a value of spaces alone has length 0 and fails any minimum
  // of 1 or more.
  std::string t = trim(v.get<std::string>());
  std::size_t n = utf8Length(t);
  if (n < minLen || n > maxLen)
    invalid(path(key), "debe tener entre " + std::to_string(minLen) + " y " + std::to_string(maxLen) + " caracteres");
  return t;
}

std::optional<std::string> Fields::optStr(const char* key, std::size_t minLen, std::size_t maxLen) const {
  if (!has(key)) return std::nullopt;
  return str(key, minLen, maxLen);
}

// Blank text becomes nullopt here, whereas optStr applies its minimum length to it.
std::optional<std::string> Fields::optText(const char* key, std::size_t maxLen) const {
  if (!has(key)) return std::nullopt;
  std::string t = str(key, 0, maxLen);
  if (t.empty()) return std::nullopt;
  return t;
}

std::string Fields::uuid(const char* key) const {
  const json& v = at(key);
  if (!v.is_string() || !crypto::isUuid(v.get<std::string>())) invalid(path(key), "se esperaba un identificador");
  return v.get<std::string>();
}

std::optional<std::string> Fields::optUuid(const char* key) const {
  if (!has(key)) return std::nullopt;
  return uuid(key);
}

bool Fields::boolean(const char* key) const {
  const json& v = at(key);
  if (!v.is_boolean()) invalid(path(key), "se esperaba verdadero o falso");
  return v.get<bool>();
}

std::optional<bool> Fields::optBool(const char* key) const {
  if (!has(key)) return std::nullopt;
  return boolean(key);
}

std::int64_t Fields::integer(const char* key, std::int64_t min, std::int64_t max) const {
  const json& v = at(key);
  // A value written as 3.0 is a floating-point number to the parser and is refused.
  if (!v.is_number_integer()) invalid(path(key), "se esperaba un número entero");
  std::int64_t n = v.get<std::int64_t>();
  if (n < min || n > max) invalid(path(key), "debe estar entre " + std::to_string(min) + " y " + std::to_string(max));
  return n;
}

std::optional<std::int64_t> Fields::optInteger(const char* key, std::int64_t min, std::int64_t max) const {
  if (!has(key)) return std::nullopt;
  return integer(key, min, max);
}

dec::Fixed Fields::decimal(const char* key, bool positive, int maxInt) const {
  const json& v = at(key);
  // Amounts must arrive as JSON strings, which keeps them from passing through binary floating
  // point; a plain JSON number is refused.
  if (!v.is_string()) invalid(path(key), "se esperaba un importe en texto decimal");
  auto d = dec::parse(v.get<std::string>(), maxInt, 4);
  if (!d) invalid(path(key), "usa un número no negativo con máximo 4 decimales");
  if (positive && *d <= 0) invalid(path(key), "debe ser mayor que cero");
  return *d;
}

std::optional<dec::Fixed> Fields::optDecimal(const char* key, bool positive, int maxInt) const {
  if (!has(key)) return std::nullopt;
  return decimal(key, positive, maxInt);
}

// Gives back the matching entry of the list. A value that is not a string ends in the same error
// as an unlisted one.
std::string Fields::oneOf(const char* key, std::initializer_list<const char*> values) const {
  const json& v = at(key);
  if (v.is_string()) {
    for (const char* allowed : values)
      if (v.get<std::string>() == allowed) return allowed;
  }
  invalid(path(key), "valor no reconocido");
}

// Checks the type and the number of items, both limits included; the items themselves are left to
// the caller.
const json& Fields::array(const char* key, std::size_t minItems, std::size_t maxItems) const {
  const json& v = at(key);
  if (!v.is_array()) invalid(path(key), "se esperaba una lista");
  if (v.size() < minItems || v.size() > maxItems)
    invalid(path(key),
            "debe tener entre " + std::to_string(minItems) + " y " + std::to_string(maxItems) + " elementos");
  return v;
}

std::string encodeCursor(std::int64_t offset) { return crypto::base64url("o:" + std::to_string(offset)); }

// The caller must fetch one row more than the limit, since that extra row is the sign of another
// page. With limit 20, offset 40 and 21 rows, the last row is removed and the cursor stands for
// offset 60; with 20 rows or fewer the list stays whole and the result is null.
json nextPageCursor(json& rows, std::int64_t limit, std::int64_t offset) {
  if (static_cast<std::int64_t>(rows.size()) <= limit) return nullptr;
  rows.erase(rows.end() - 1);
  return encodeCursor(offset + limit);
}

// Appends the branch condition and returns the chosen branch. The caller must bind the matching
// numbered parameter: the branch when one is returned, otherwise the membership unless the member
// sees all branches, in which case nothing is added. The column name goes into the SQL as it is,
// so it must be a constant from the code and not request data.
std::optional<std::string> branchFilter(const Ctx& c, std::string& sql, const char* column, int branchParam,
                                        int memberParam) {
  auto branchId = c.query("branchId");
  if (branchId) {
    if (!crypto::isUuid(*branchId)) fail(400, "validation_error", "El parámetro branchId no es válido.");
    c.requireBranch(*branchId);
    sql += std::string(" AND ") + column + " = ?" + std::to_string(branchParam);
  } else if (!c.member->allBranches) {
    sql += std::string(" AND ") + column + " IN (SELECT branch_id FROM membership_branches WHERE membership_id = ?" +
           std::to_string(memberParam) + ")";
  }
  return branchId;
}

std::int64_t decodeCursor(const std::optional<std::string>& cursor) {
  // No cursor means the first page.
  if (!cursor || cursor->empty()) return 0;
  if (cursor->size() > 1000) fail(400, "validation_error", "El cursor no es válido.");
  // Base64url decode of "o:<n>".
  static const std::string table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char ch : *cursor) {
    auto pos = table.find(ch);
    if (pos == std::string::npos) fail(400, "validation_error", "El cursor no es válido.");
    // Each character adds six bits and a byte is taken out once eight are ready. Old bits shifted
    // off the top do not matter, because at most the lowest twelve are still in use.
    buffer = (buffer << 6) | static_cast<unsigned>(pos);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  // Three characters are the least that can hold "o:" and one digit.
  if (out.size() < 3 || out.compare(0, 2, "o:") != 0) fail(400, "validation_error", "El cursor no es válido.");
  std::int64_t n = 0;
  for (std::size_t i = 2; i < out.size(); ++i) {
    // The bound is tested before multiplying, so n can reach 1000000009 at most and cannot
    // overflow.
    if (out[i] < '0' || out[i] > '9' || n > 100000000) fail(400, "validation_error", "El cursor no es válido.");
    n = n * 10 + (out[i] - '0');
  }
  return n;
}

std::int64_t limitParam(const Ctx& c, std::int64_t def, std::int64_t max) {
  auto v = c.query("limit");
  if (!v || v->empty()) return def;
  std::int64_t n = 0;
  // Six digits keep n at 999999 or below while it is built up. Signs and spaces are refused by the
  // digit check.
  if (v->size() > 6) fail(400, "validation_error", "El parámetro limit no es válido.");
  for (char ch : *v) {
    if (ch < '0' || ch > '9') fail(400, "validation_error", "El parámetro limit no es válido.");
    n = n * 10 + (ch - '0');
  }
  // A limit outside the range is an error and is not clamped; "0" is refused here.
  if (n < 1 || n > max)
    fail(400, "validation_error", "El parámetro limit debe estar entre 1 y " + std::to_string(max) + ".");
  return n;
}

// An empty string stays an empty JSON string; only a missing value becomes null.
json toJsonOrNull(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }

}  // namespace veskar::api
