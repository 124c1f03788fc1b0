#include "app/app.h"
#include "routes/routes.h"
namespace veskar::routes {
void news(http::Router&, App&) {}
}  // namespace veskar::routes
