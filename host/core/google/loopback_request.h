#pragma once
// What the loopback listener makes of one browser request, and its replies.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace veskar::google {

struct LoopbackVerdict {
  enum class Kind {
    Invalid,    // not this attempt's redirect: answered 400, the wait goes on
    Cancelled,  // this attempt's redirect carrying `error`: the user declined
    Code,       // this attempt's redirect with an authorization code
  };
  Kind kind = Kind::Invalid;
  std::string code;  // set for Kind::Code
};

// Judges the request text read from a connection: a GET of the root path
// with a query, over HTTP/1.1, with `Host: 127.0.0.1:<port>` and this
// attempt's `state`.
LoopbackVerdict judgeLoopbackRequest(std::string_view request, std::uint16_t port, std::string_view state);

// The full HTTP reply: 200 with the "you may close this tab" page, or 400.
std::string loopbackReply(bool accepted);

using veskar::isUtf8;

}  // namespace veskar::google
