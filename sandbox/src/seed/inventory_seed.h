#pragma once
#include "db/db.h"

namespace veskar::seed {
// Demo lots (one product tracked by lots, its seeded stock split into lots with near, far and
// past expiries) and stock policies that give one alert of each restocking kind.
void seedInventory(db::Connection& c);
}  // namespace veskar::seed
