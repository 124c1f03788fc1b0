// Counter hardware registered per organization, branch or register.
#include <algorithm>
#include <map>
#include <regex>
#include <vector>

#include "app/app.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;
using http::kOrg;

namespace {

// Which drivers each capability accepts. The keys must cover the capabilities listed in
// parseDevice, since the lookup there uses at(), which throws for a key that is missing.
const std::map<std::string, std::vector<std::string>> kDrivers = {
    {"barcode_scanner", {"keyboard_wedge", "simulator"}},
    {"receipt_printer", {"browser_print", "native_escpos", "simulator"}},
    {"label_printer", {"browser_print", "native_zpl", "native_tspl", "native_escpos", "simulator"}},
    {"cash_drawer", {"native_drawer", "simulator"}},
    {"scale", {"native_scale", "simulator"}},
};

// deviceJson reads these by number, so both have to change together. There is no WHERE, which lets
// the list and the single lookup add their own.
constexpr const char* kCols =
    "SELECT id, branch_id, register_id, capability, name, driver, enabled, is_default, configuration, auto_open_cash, "
    "auto_open_non_cash, created_at, updated_at FROM devices";

// A null branchId marks a device of the whole organization, and a null registerId one not tied to
// a register. The configuration is stored as JSON text and parsed here so that it is sent as an
// object, not as a string.
json deviceJson(db::Stmt& st) {
  return {{"id", st.text(0)},
          {"branchId", api::toJsonOrNull(st.optText(1))},
          {"registerId", api::toJsonOrNull(st.optText(2))},
          {"capability", st.text(3)},
          {"name", st.text(4)},
          {"driver", st.text(5)},
          {"enabled", st.flag(6)},
          {"isDefault", st.flag(7)},
          {"configuration", json::parse(st.text(8))},
          {"autoOpenOnCash", st.flag(9)},
          {"autoOpenOnNonCash", st.flag(10)},
          {"createdAt", st.text(11)},
          {"updatedAt", st.text(12)}};
}

// Checks the organization but not the branch. Routes that take a device id from the caller follow
// it with requireDeviceScope.
json deviceById(const api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare(std::string(kCols) + " WHERE id = ? AND org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::notFound("No encontramos el dispositivo.");
  return deviceJson(st);
}

// A device of a branch is the business of whoever works in that branch. One of the whole
// organization serves every branch: anyone may use it, but only a member of every branch
// may register or change it.
enum class Use { Read, Change };
// For a device with a branch both uses demand the same access; the difference between Read and
// Change counts only when there is no branch.
void requireDeviceScope(const api::Ctx& c, const std::optional<std::string>& branchId, Use use) {
  if (branchId)
    c.requireBranch(*branchId);
  else if (use == Use::Change && !c.member->allBranches)
    api::fail(403, "branch_forbidden",
              "Un dispositivo de toda la organización sólo lo administra quien tiene acceso a todas las sucursales.");
}

// Turns JSON null back into an empty optional, the form in which requireDeviceScope recognizes a
// device of the whole organization.
std::optional<std::string> branchOf(const json& device) {
  return device["branchId"].is_null() ? std::nullopt : std::optional(device["branchId"].get<std::string>());
}

struct DeviceInput {
  std::optional<std::string> branchId, registerId;
  std::string capability, name, driver;
  bool enabled = true, isDefault = false, autoCash = false, autoNonCash = false;
  // Starts as an empty object, so a device sent without configuration is stored as {} and not as
  // null.
  json configuration = json::object();
};

// Copies each accepted key into a new object instead of keeping the one received, so what is
// stored has been checked key by key. Settings that were not sent stay absent and get no default.
json parseConfiguration(const json& cfg) {
  api::Fields f(cfg, "configuration");
  f.strict({"deviceId", "connectionMode", "baudRate", "paperWidthMm", "encoding"});
  json out = json::object();
  if (f.has("deviceId")) {
    std::string id = f.str("deviceId", 1, 120);
    static const std::regex safe("^[A-Za-z0-9_.:-]+$");
    if (!std::regex_match(id, safe)) api::fail(400, "validation_error", "Usa un identificador de dispositivo seguro.");
    out["deviceId"] = id;
  }
  if (f.has("connectionMode"))
    out["connectionMode"] = f.oneOf("connectionMode", {"usb", "serial", "network", "system", "simulator"});
  if (f.has("baudRate")) {
    std::int64_t b = f.integer("baudRate", 9600, 115200);
    // The range alone would let through values in between, such as 14400, so the accepted speeds
    // are compared one by one. Paper width below works the same way: 72 is in range but refused.
    if (b != 9600 && b != 19200 && b != 38400 && b != 57600 && b != 115200) api::invalid("configuration.baudRate");
    out["baudRate"] = b;
  }
  if (f.has("paperWidthMm")) {
    std::int64_t w = f.integer("paperWidthMm", 58, 80);
    if (w != 58 && w != 80) api::invalid("configuration.paperWidthMm");
    out["paperWidthMm"] = w;
  }
  if (f.has("encoding")) out["encoding"] = f.oneOf("encoding", {"cp437", "cp850", "utf8"});
  return out;
}

// Checks run from cheap to costly: the fields alone, then how they fit together, then the caller's
// access to the target branch, and last the register in the database. Create and update both
// depend on it for the scope the device is going to.
DeviceInput parseDevice(const api::Ctx& c, const json& body) {
  api::Fields f(body);
  f.strict({"branchId", "registerId", "capability", "name", "driver", "enabled", "isDefault", "configuration",
            "autoOpenOnCash", "autoOpenOnNonCash"});
  DeviceInput in;
  in.branchId = f.optUuid("branchId");
  in.registerId = f.optUuid("registerId");
  in.capability =
      f.oneOf("capability", {"barcode_scanner", "receipt_printer", "label_printer", "cash_drawer", "scale"});
  in.name = f.str("name", 1, 120);
  in.driver = f.str("driver", 1, 40);
  in.enabled = f.optBool("enabled").value_or(true);
  in.isDefault = f.optBool("isDefault").value_or(false);
  in.autoCash = f.optBool("autoOpenOnCash").value_or(false);
  in.autoNonCash = f.optBool("autoOpenOnNonCash").value_or(false);
  if (f.has("configuration")) in.configuration = parseConfiguration(body["configuration"]);
  // Guarantees that a register comes with a branch, which the query below relies on when it
  // dereferences branchId.
  if (in.registerId && !in.branchId) api::fail(400, "validation_error", "Una caja requiere sucursal.");
  // The lookup cannot miss, because oneOf has already limited the capability to the five keys of
  // the map.
  const auto& allowed = kDrivers.at(in.capability);
  if (std::find(allowed.begin(), allowed.end(), in.driver) == allowed.end())
    api::fail(400, "validation_error", "El driver no está permitido para esta capacidad.");
  // Together with clearOtherDefaults, this keeps a disabled device from taking the default away
  // from one that works.
  if (in.isDefault && !in.enabled)
    api::fail(400, "validation_error", "El dispositivo predeterminado debe estar habilitado.");
  if ((in.autoCash || in.autoNonCash) && in.capability != "cash_drawer")
    api::fail(400, "validation_error", "La política de apertura sólo aplica al cajón.");
  requireDeviceScope(c, in.branchId, Use::Change);
  if (in.registerId) {
    // All three ids must agree, so a register of another branch is refused even if the caller has
    // access to both.
    auto st = c.db.prepare("SELECT 1 FROM registers WHERE id = ? AND branch_id = ? AND org_id = ?");
    st.bindAll(*in.registerId, *in.branchId, c.orgId());
    if (!st.step()) api::fail(422, "invalid_register", "La caja no pertenece a esta sucursal.");
  }
  return in;
}

// A default device is the only default of its capability in its scope.
void clearOtherDefaults(const api::Ctx& c, const DeviceInput& in, const std::string& keep) {
  // IS is used because = is not true between two NULLs, and a device of the whole organization has
  // NULL in both columns. Scopes are matched exactly: a new default printer for one branch leaves
  // the organization's default, and those of its registers, as they were.
  c.db.run(
      "UPDATE devices SET is_default = 0 WHERE org_id = ? AND capability = ? AND id <> ? AND "
      "branch_id IS ? AND register_id IS ?",
      c.orgId(), in.capability, keep, in.branchId, in.registerId);
}

}  // namespace

void devices(http::Router& r, App&) {
  r.add("GET", route("/hardware"), Access::Org, [](api::Ctx& c) {
    auto branchId = c.query("branchId");
    auto registerId = c.query("registerId");
    if (branchId && branchId->empty()) branchId.reset();
    if (registerId && registerId->empty()) registerId.reset();
    if (registerId && !branchId) api::fail(400, "validation_error", "Una caja requiere sucursal.");
    if ((branchId && !crypto::isUuid(*branchId)) || (registerId && !crypto::isUuid(*registerId)))
      api::fail(400, "validation_error", "El identificador no es válido.");
    // A caller who names a branch must have access to it. Without one the request is allowed, and
    // the query narrows the result instead.
    if (branchId) c.requireBranch(*branchId);
    std::string sql = std::string(kCols) + " WHERE org_id = ?1";
    // For a branch, three levels are combined: devices of the whole organization, those of the
    // branch, and those of the given register. Without a branch, a member limited to some branches
    // gets the devices of those plus the organization's, and a member of every branch gets them
    // all.
    if (branchId)
      sql += " AND (branch_id IS NULL OR (branch_id = ?2 AND (register_id IS NULL OR register_id = ?3)))";
    else if (!c.member->allBranches)
      sql +=
          " AND (branch_id IS NULL OR branch_id IN (SELECT branch_id FROM membership_branches WHERE "
          "membership_id = ?4))";
    sql += " ORDER BY seq";
    auto st = c.db.prepare(sql);
    st.bind(1, c.orgId());
    // Repeats the conditions that chose the clause above, so that only placeholders present in the
    // SQL are bound. The two chains must be changed together.
    if (branchId)
      st.bind(2, *branchId).bind(3, registerId.value_or(""));
    else if (!c.member->allBranches)
      st.bind(4, c.member->membershipId);
    json rows = json::array();
    while (st.step()) rows.push_back(deviceJson(st));
    return api::ok({{"data", rows}});
  });
  r.add("POST", route("/hardware"), Access::Org, [](api::Ctx& c) {
    c.require("hardware.manage");
    json body = c.body();
    DeviceInput in = parseDevice(c, body);
    // Covers the insert and the clearing of other defaults, so that no other reader sees two
    // defaults in one scope.
    db::Transaction tx(c.db, true);
    std::string id = crypto::uuid4(), now = clock::nowIso();
    c.db.run(
        "INSERT INTO devices(id, org_id, branch_id, register_id, capability, name, driver, enabled, is_default, "
        "configuration, auto_open_cash, auto_open_non_cash, created_at, updated_at) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        id, c.orgId(), in.branchId, in.registerId, in.capability, in.name, in.driver, in.enabled, in.isDefault,
        in.configuration.dump(), in.autoCash, in.autoNonCash, now, now);
    // The new device's own id is passed as the one to keep; otherwise it would lose the default it
    // was just given.
    if (in.isDefault) clearOtherDefaults(c, in, id);
    json out = deviceById(c, id);
    tx.commit();
    return api::created({{"data", out}});
  });
  r.add("PUT", route("/hardware/:deviceId"), Access::Org, [](api::Ctx& c) {
    c.require("hardware.manage");
    json body = c.body();
    // Checks access to the scope the device is moving to; the check on its present scope follows
    // inside the transaction.
    DeviceInput in = parseDevice(c, body);
    db::Transaction tx(c.db, true);
    // Where it is now counts as much as where it goes: no device leaves a branch the caller lacks.
    requireDeviceScope(c, branchOf(deviceById(c, c.param("deviceId"))), Use::Change);
    // Matches on id alone because deviceById has already confirmed the organization. The whole
    // device is replaced, so fields left out of the request return to the defaults in parseDevice;
    // created_at is kept.
    c.db.run(
        "UPDATE devices SET branch_id = ?, register_id = ?, capability = ?, name = ?, driver = ?, enabled = ?, "
        "is_default = ?, configuration = ?, auto_open_cash = ?, auto_open_non_cash = ?, updated_at = ? WHERE id = ?",
        in.branchId, in.registerId, in.capability, in.name, in.driver, in.enabled, in.isDefault,
        in.configuration.dump(), in.autoCash, in.autoNonCash, clock::nowIso(), c.param("deviceId"));
    // Clears within the scope just written, so a default device moved to another branch replaces
    // the default there.
    if (in.isDefault) clearOtherDefaults(c, in, c.param("deviceId"));
    json out = deviceById(c, c.param("deviceId"));
    tx.commit();
    return api::ok({{"data", out}});
  });
  // Decides whether a test may go ahead and does not contact the device. Read scope is enough, so
  // a device of the whole organization can be tested by a member of a single branch who holds
  // hardware.test.
  r.add("POST", route("/hardware/:deviceId/test-authorize"), Access::Org, [](api::Ctx& c) {
    c.require("hardware.test");
    json d = deviceById(c, c.param("deviceId"));
    requireDeviceScope(c, branchOf(d), Use::Read);
    // Testing a drawer opens it, which is the same as opening it at the counter.
    if (d["capability"] == "cash_drawer" && !c.can("cash_drawer.open"))
      api::fail(403, "forbidden", "No tienes permiso para abrir el cajón.");
    // A disabled device is not an error: the answer is still a success, with authorized false and
    // no expiresAt.
    bool authorized = d["enabled"].get<bool>();
    json out{{"authorized", authorized}, {"deviceId", d["id"]}};
    // 5 * 60 * 1000 is 300000 milliseconds, so the authorization is dated five minutes ahead. It
    // is only reported to the caller; this handler stores nothing.
    if (authorized) out["expiresAt"] = clock::isoFromMillis(clock::nowMillis() + 5 * 60 * 1000);
    return api::ok(out);
  });
}

}  // namespace veskar::routes
