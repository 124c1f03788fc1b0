#pragma once
// Product photos kept in the stand-in's data folder: the type is read from the bytes (never
// the name), and each photo gets a small JPEG thumbnail made with libvips.
#include <filesystem>
#include <optional>
#include <string>

namespace veskar::files {

struct PhotoType {
  std::string mime, extension;
};

// JPEG, PNG or WebP by their signatures; nothing for anything else.
std::optional<PhotoType> photoTypeOf(const std::string& bytes);

struct StoredPhoto {
  std::string key;       // "<prefix><name>", "products/<name>" for product photos
  std::string thumbKey;  // the key with ".thumb.jpg", empty when libvips could not read the picture
};

class PhotoStore {
 public:
  explicit PhotoStore(std::filesystem::path root, std::string keyPrefix = "products/")
      : root_(std::move(root)), keyPrefix_(std::move(keyPrefix)) {}
  // Writes the photo and its thumbnail; errors as values (nullopt) when the folder cannot be written.
  std::optional<StoredPhoto> store(const std::string& bytes, const PhotoType& type) const;
  // The bytes and type of a stored file named by its last path segment.
  std::optional<std::pair<std::string, std::string>> read(const std::string& name) const;

 private:
  std::filesystem::path root_;
  std::string keyPrefix_;
};

}  // namespace veskar::files
