/*
 * Ends a bad request through api::fail, so handlers call these checks and go on without testing a
 * result. Lookups of warehouses and variants include the organization id, which makes another
 * organization's id look like one that does not exist. The branch rule is shared: warehouseFor
 * applies it to one warehouse, and the list routes apply it row by row.
 */
#include "routes/inventory_scope.h"

#include "domain/inventory_history.h"
#include "util/crypto.h"

namespace veskar::routes::stock {

bool branchAllowed(const api::Ctx& c, const std::string& branchId) {
  return c.member->allBranches || c.member->branches.count(branchId) > 0;
}

std::optional<std::string> uuidQuery(const api::Ctx& c, const char* name) {
  auto v = c.query(name);
  // A parameter sent empty counts as not sent, so it filters nothing.
  if (!v || v->empty()) return std::nullopt;
  if (!crypto::isUuid(*v)) api::fail(422, "validation_error", std::string("El parámetro ") + name + " no es válido.");
  return v;
}

std::optional<std::string> textQuery(const api::Ctx& c, const char* name, std::size_t maxLen) {
  auto v = c.query(name);
  if (!v || v->empty()) return std::nullopt;
  if (v->size() > maxLen)
    api::fail(422, "validation_error",
              std::string("El parámetro ") + name + " admite hasta " + std::to_string(maxLen) + " caracteres.");
  return v;
}

WarehouseRow warehouseFor(const api::Ctx& c, const std::string& id) {
  auto st = c.db.prepare("SELECT id, branch_id, name, status FROM warehouses WHERE id = ? AND org_id = ?");
  st.bindAll(id, c.orgId());
  if (!st.step()) api::fail(422, "invalid_warehouse", "El almacén no existe.");
  // Checked before the status, so a user without access to the branch is not told whether the
  // warehouse is active.
  if (!branchAllowed(c, st.text(1)))
    api::fail(403, "branch_forbidden", "Tu usuario no tiene acceso a la sucursal de este almacén.");
  if (st.text(3) != "active") api::fail(422, "inactive_warehouse", "El almacén no está activo.");
  return {st.text(0), st.text(1), st.text(2)};
}

void requireStockedVariant(const api::Ctx& c, const std::string& variantId) {
  auto st = c.db.prepare(
      "SELECT p.track_inventory, p.catalog_kind FROM variants v JOIN products p ON p.id = v.product_id WHERE v.id = ? "
      "AND v.org_id = ?");
  st.bindAll(variantId, c.orgId());
  if (!st.step()) api::fail(422, "invalid_variant", "La variante no existe.");
  if (!st.flag(0) || st.text(1) != "stocked_product")
    api::fail(422, "not_stocked", "Este producto no lleva inventario.");
}

api::json movementRecord(api::Ctx& c, const std::string& movementId, const std::string& warehouseId,
                         const std::string& variantId) {
  domain::MovementQuery q;
  q.orgId = c.orgId();
  q.movementId = movementId;
  q.warehouseId = warehouseId;
  q.variantId = variantId;
  // at throws when nothing matches, so call this only after the movement has been written.
  return domain::movements(c.db, q).at(0);
}

}  // namespace veskar::routes::stock
