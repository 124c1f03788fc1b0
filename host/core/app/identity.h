#pragma once
// The application's identity and fixed configuration.
namespace veskar::identity {
inline constexpr const char* kProductName = "VESKAR";
inline constexpr const char* kDescription = "Host de escritorio para la interfaz compartida del POS";
inline constexpr const char* kVersion = "0.1.0";
inline constexpr const char* kIdentifier = "com.veskar.pos.desktop";
inline constexpr const char* kEnvironment = "production";
}  // namespace veskar::identity
