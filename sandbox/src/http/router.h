#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "http/api.h"

namespace veskar::http {

using Handler = std::function<api::Reply(api::Ctx&)>;

// Public: anyone. User: a valid bearer session. Org: a session plus an active membership
// in the organization named by the `:org` segment.
enum class Access { Public, User, Org };

struct Route {
  std::string method;
  std::vector<std::string> segments;  // ":name" captures one segment
  Access access;
  Handler handler;
};

class Router {
 public:
  void add(const std::string& method, const std::string& pattern, Access access, Handler handler);

  struct Match {
    const Route* route = nullptr;
    bool pathKnown = false;  // some route has this path with another method
    std::map<std::string, std::string> params;
  };
  Match match(const std::string& method, const std::string& path) const;

 private:
  std::vector<Route> routes_;
};

// The shorthand each area uses to register its operations.
inline constexpr const char* kOrg = "/v1/organizations/:org";

}  // namespace veskar::http
