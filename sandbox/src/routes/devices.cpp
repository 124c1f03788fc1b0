#include "app/app.h"
#include "routes/routes.h"
namespace veskar::routes {
void devices(http::Router&, App&) {}
}  // namespace veskar::routes
