/*
 * Keeps routes as lists of path segments and finds the one for a request by comparing them in the
 * order they were added.
 */
#include "http/router.h"

namespace veskar::http {

namespace {
// Starting at 1 skips the leading slash. A trailing slash adds an empty segment, so "/a/" does not
// match the route "/a".
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}
}  // namespace

void Router::add(const std::string& method, const std::string& pattern, Access access, Handler handler) {
  routes_.push_back(Route{method, split(pattern), access, std::move(handler)});
}

// The first full match wins, so a literal path must be added before a ":name" pattern that would
// capture it. The result points into routes_, and a later add() may invalidate it.
Router::Match Router::match(const std::string& method, const std::string& path) const {
  Match result;
  if (path.empty() || path[0] != '/') return result;
  auto segs = split(path);
  for (const Route& r : routes_) {
    if (r.segments.size() != segs.size()) continue;
    std::map<std::string, std::string> params;
    bool same = true;
    for (std::size_t i = 0; i < segs.size() && same; ++i) {
      const std::string& s = r.segments[i];
      if (!s.empty() && s[0] == ':') {
        if (segs[i].empty())
          same = false;
        else
          params[s.substr(1)] = segs[i];
      } else {
        same = s == segs[i];
      }
    }
    if (!same) continue;
    if (r.method == method) {
      result.route = &r;
      result.params = std::move(params);
      return result;
    }
    result.pathKnown = true;
  }
  return result;
}

}  // namespace veskar::http
