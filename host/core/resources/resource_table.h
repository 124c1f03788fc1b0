#pragma once
// The interface compiled into the executable: a table of paths and their
// Brotli-compressed bytes, decompressed when the view asks for one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veskar {

struct EmbeddedResource {
  std::string_view path;  // "/index.html", "/assets/index-<hash>.js", ...
  const std::uint8_t* data;
  std::size_t size;
};

struct ServedResource {
  std::string path;  // the entry actually served
  std::string mimeType;
  std::string body;
};

// The generated table of this build.
std::span<const EmbeddedResource> embeddedResources();

// Answers `path` from `table`: the entry itself, else path + ".html", else
// "/index.html". Query strings and fragments are ignored. Nullopt only when
// not even the page exists or decompression fails.
std::optional<ServedResource> serveResource(std::span<const EmbeddedResource> table, std::string_view path);

std::string mimeTypeFor(std::string_view path);
std::optional<std::string> brotliDecompress(const std::uint8_t* data, std::size_t size);

}  // namespace veskar
