#pragma once
// The platform credential vault behind the secure session commands.
#include <memory>
#include <optional>
#include <string>

namespace veskar {

class VaultBackend {
 public:
  virtual ~VaultBackend() = default;
};

}  // namespace veskar
