/*
 * Answers a request path from a table of Brotli-compressed entries. serveResource trims the path,
 * looks it up with fallbacks and decompresses the whole entry into memory, again on each request
 * since nothing is cached. The MIME type follows the entry that was found, not the path that was
 * asked for.
 */
#include "resources/resource_table.h"

#include <brotli/decode.h>

#include <memory>

namespace veskar {

namespace {
// Matching is exact and case-sensitive, and the first of two equal paths wins. The pointer refers
// into the table's own storage.
const EmbeddedResource* find(std::span<const EmbeddedResource> table, std::string_view path) {
  for (const auto& r : table)
    if (r.path == path) return &r;
  return nullptr;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap around for a shorter string.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
}  // namespace

std::string mimeTypeFor(std::string_view path) {
  // Modules must be served as JavaScript or the view silently skips them.
  if (endsWith(path, ".html")) return "text/html";
  if (endsWith(path, ".js") || endsWith(path, ".mjs")) return "text/javascript";
  if (endsWith(path, ".css")) return "text/css";
  if (endsWith(path, ".png")) return "image/png";
  if (endsWith(path, ".svg")) return "image/svg+xml";
  if (endsWith(path, ".json")) return "application/json";
  if (endsWith(path, ".wasm")) return "application/wasm";
  if (endsWith(path, ".ico")) return "image/x-icon";
  return "application/octet-stream";
}

std::optional<std::string> brotliDecompress(const std::uint8_t* data, std::size_t size) {
  std::string out;
  BrotliDecoderState* raw = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!raw) return std::nullopt;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(raw, BrotliDecoderDestroyInstance);
  std::size_t availIn = size;
  const std::uint8_t* nextIn = data;
  std::uint8_t buffer[65536];
  for (;;) {
    // Each pass offers the whole buffer again, while availIn and nextIn keep their place in the
    // input. The loop repeats only when the decoder needs more output room.
    std::size_t availOut = sizeof buffer;
    std::uint8_t* nextOut = buffer;
    auto result = BrotliDecoderDecompressStream(state.get(), &availIn, &nextIn, &availOut, &nextOut, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - availOut);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return std::nullopt;  // truncated entry
  }
}

std::optional<ServedResource> serveResource(std::span<const EmbeddedResource> table, std::string_view path) {
  if (auto cut = path.find_first_of("?#"); cut != std::string_view::npos) path = path.substr(0, cut);
  // A request of just "?x=1" is empty after the cut and is treated as the root.
  if (path.empty()) path = "/";
  const EmbeddedResource* entry = find(table, path);
  // "/settings" is tried as "/settings.html" before the start page, which also answers for assets
  // that are not in the table.
  if (!entry) entry = find(table, std::string(path) + ".html");
  if (!entry) entry = find(table, "/index.html");
  if (!entry) return std::nullopt;
  auto body = brotliDecompress(entry->data, entry->size);
  if (!body) return std::nullopt;
  return ServedResource{std::string(entry->path), mimeTypeFor(entry->path), std::move(*body)};
}

}  // namespace veskar
