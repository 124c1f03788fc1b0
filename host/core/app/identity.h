#pragma once
// The application's identity and fixed configuration. The version comes from
// the build (app/version.h is generated from the CMake project version).
#include "app/version.h"

namespace veskar::identity {
inline constexpr const char* kProductName = "VESKAR";
inline constexpr const char* kDescription = "Host de escritorio para la interfaz compartida del POS";
inline constexpr const char* kIdentifier = "com.veskar.pos.desktop";
inline constexpr const char* kEnvironment = "production";
}  // namespace veskar::identity
