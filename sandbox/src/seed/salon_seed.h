#pragma once
#include <string>

#include "db/db.h"

namespace veskar::seed {
// The service business of the demo: "Estética Bella Luna" (beauty-salon profile) owned by
// `ownerUserId`, with services to book, two stylists with their week, customers, today's
// agenda and a few products for shelf labels (one without any code). Every organization
// also gets one label template so the labels screen works out of the box.
void seedSalon(db::Connection& c, const std::string& ownerUserId);
}  // namespace veskar::seed
