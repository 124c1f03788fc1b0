#include "app/content_policy.h"

namespace veskar {

std::string contentSecurityPolicy() {
  // No script-src: scripts fall under default-src. The page is served from
  // the app's own scheme ('self'); the scheme words below keep the page
  // portable to the Windows shell's custom-protocol and asset origins.
  return "default-src 'self' customprotocol: asset:; "
         "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:3002 http://localhost:3002 "
         "ws://127.0.0.1:1420 https:; "
         "img-src 'self' asset: http://asset.localhost data: https:; "
         "style-src 'self' 'unsafe-inline'; "
         "font-src 'self' data:";
}

}  // namespace veskar
