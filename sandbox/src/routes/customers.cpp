#include "app/app.h"
#include "routes/routes.h"
namespace veskar::routes {
void customers(http::Router&, App&) {}
}  // namespace veskar::routes
