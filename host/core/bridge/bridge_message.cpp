/*
 * Turns the raw text of one call into a command name and its arguments, or into a Failure with the
 * text for the page. decodeBridgeMessage() runs the cheap checks first, and the JSON parser sees
 * only text that passed both limits.
 */
#include "bridge/bridge_message.h"

namespace veskar {

std::string bridgeTooLargeText(const BridgeLimits& limits) {
  return "mensaje del puente demasiado grande: más de " + std::to_string(limits.maxBytes) + " bytes";
}

std::string bridgeTooDeepText(const BridgeLimits& limits) {
  return "mensaje del puente demasiado anidado: más de " + std::to_string(limits.maxDepth) + " niveles";
}

// With limit 1, {"a":[1]} reaches depth 1 at the brace and 2 at the bracket, so it returns true
// there without reading on.
bool jsonTextNestedDeeperThan(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        // Unbalanced text is left for the parser to refuse.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

Result<BridgeMessage> decodeBridgeMessage(std::string_view text, const BridgeLimits& limits) {
  if (text.size() > limits.maxBytes) return Failure(bridgeTooLargeText(limits));
  if (jsonTextNestedDeeperThan(text, limits.maxDepth)) return Failure(bridgeTooDeepText(limits));
  // With exceptions off, a syntax error comes back as a discarded value, which the next line
  // tests.
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) return Failure("mensaje del puente no válido");
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return Failure("mensaje del puente no válido");
  BridgeMessage out{cmd->get<std::string>(), Json::object()};
  // `args` is taken whatever its type, null included; the command's decoder judges it.
  if (auto args = message.find("args"); args != message.end()) out.args = std::move(*args);
  return out;
}

}  // namespace veskar
