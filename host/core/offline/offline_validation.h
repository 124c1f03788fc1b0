#pragma once
// Argument checks that run before the database is opened; each answers the
// Spanish message the page shows.
#include <string_view>

#include "common/result.h"
#include "offline/offline_records.h"

namespace veskar::offline {

namespace message {
inline constexpr const char* kInvalidScope = "El alcance local de sincronización no es válido.";
inline constexpr const char* kOperationNotAllowed = "La operación offline no está permitida.";
inline constexpr const char* kInvalidTransition = "La transición offline no es válida.";
inline constexpr const char* kInvalidCacheKey = "La clave de caché no es válida.";
inline constexpr const char* kOperationConflict = "operationId ya existe localmente con contenido distinto.";
inline constexpr const char* kUnknownOperation = "La operación offline no existe.";
inline constexpr const char* kIncompatibleVersion = "La versión local de Offline/Sync no es compatible.";
}  // namespace message

inline constexpr std::string_view kCompleteSale = "complete_sale";

// 1 to 64 bytes of ASCII letters, digits and '-': what a UUID looks like.
bool isLocalId(std::string_view id);
bool isOperationState(std::string_view state);

Status checkScope(const OfflineScope& scope);
Status checkOperation(const QueueOperation& op);  // scope, then id and kind
Status checkCachePut(const CachePut& put);        // scope, then key length
Status checkTransition(const Transition& change);

}  // namespace veskar::offline
