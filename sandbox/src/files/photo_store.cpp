/*
 * Stores each photo under a random name in one folder, with a thumbnail beside it when one can be
 * made, and reads files back by that name. The same signature check that tells the type of
 * uploaded bytes is run again on reading, so no type has to be stored.
 */
#include "files/photo_store.h"

#include <vips/vips.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "util/crypto.h"

namespace veskar::files {

namespace {

constexpr int kThumbSize = 320;

// libvips images are reference-counted GObjects, while saved buffers come from the GLib allocator,
// hence two different deleters.
struct GObjectFree {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
struct GFree {
  void operator()(void* p) const { g_free(p); }
};

// Initializes libvips on first use, once across threads. A failure is remembered, so later photos
// are stored without thumbnails instead of trying again.
bool vipsReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = VIPS_INIT("veskar-sandbox") == 0; });
  return ready;
}

// A JPEG thumbnail no larger than kThumbSize on its longer side, or nothing.
std::optional<std::string> thumbnail(const std::string& bytes) {
  if (!vipsReady()) return std::nullopt;
  VipsImage* raw = nullptr;
  // libvips reads from the caller's memory without copying it, so bytes has to outlive the image,
  // up to the save below. The trailing nullptr ends the option list.
  if (vips_thumbnail_buffer(const_cast<char*>(bytes.data()), bytes.size(), &raw, kThumbSize, nullptr) != 0) {
    // libvips appends messages to an error buffer, which would otherwise grow with each unreadable
    // picture.
    vips_error_clear();
    return std::nullopt;
  }
  std::unique_ptr<VipsImage, GObjectFree> image(raw);
  void* out = nullptr;
  size_t length = 0;
  if (vips_jpegsave_buffer(image.get(), &out, &length, "Q", 80, nullptr) != 0) {
    vips_error_clear();
    return std::nullopt;
  }
  std::unique_ptr<void, GFree> buffer(out);
  return std::string(static_cast<const char*>(buffer.get()), length);
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Refusing separators and a leading dot keeps a name such as "../x" from pointing outside the
// folder.
bool safeName(const std::string& name) {
  return !name.empty() && name.size() <= 120 && name.find_first_of("/\\") == std::string::npos && name[0] != '.';
}

}  // namespace

std::optional<PhotoType> photoTypeOf(const std::string& bytes) {
  if (bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return PhotoType{"image/png", "png"};
  if (bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) return PhotoType{"image/jpeg", "jpg"};
  // Bytes 4 to 7 hold the RIFF chunk size, which varies by file, so they are skipped.
  if (bytes.size() > 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0)
    return PhotoType{"image/webp", "webp"};
  return std::nullopt;
}

std::optional<StoredPhoto> PhotoStore::store(const std::string& bytes, const PhotoType& type) const {
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  if (ec) return std::nullopt;
  std::string name = crypto::uuid4() + "." + type.extension;
  if (!writeFile(root_ / name, bytes)) return std::nullopt;
  StoredPhoto stored{keyPrefix_ + name, ""};
  // A missing thumbnail does not fail the upload; thumbKey just stays empty. A photo "x.png" gets
  // "x.png.thumb.jpg", which read() accepts like any other name.
  if (auto thumb = thumbnail(bytes); thumb && writeFile(root_ / (name + ".thumb.jpg"), *thumb))
    stored.thumbKey = stored.key + ".thumb.jpg";
  return stored;
}

std::optional<std::pair<std::string, std::string>> PhotoStore::read(const std::string& name) const {
  if (!safeName(name)) return std::nullopt;
  std::ifstream in(root_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string content = bytes.str();
  auto type = photoTypeOf(content);
  if (!type) return std::nullopt;
  return std::make_pair(content, type->mime);
}

}  // namespace veskar::files
