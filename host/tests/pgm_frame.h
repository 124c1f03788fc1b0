#pragma once
// Reads the grey-scale camera frames committed under fixtures/barcodes (binary
// PGM, gzip-compressed; a plain PGM reads as well) and their manifest, for the
// barcode tests and the bench.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::testing {

struct GreyFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

inline std::optional<GreyFrame> readPgm(const std::string& path) {
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> file(gzopen(path.c_str(), "rb"), gzclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[1 << 16];
  for (int n; (n = gzread(file.get(), chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
  std::istringstream in(bytes);
  std::string magic;
  GreyFrame frame;
  int maxValue = 0;
  if (!(in >> magic >> frame.width >> frame.height >> maxValue) || magic != "P5" || maxValue != 255)
    return std::nullopt;
  in.get();  // the one white-space byte before the pixels
  const auto start = static_cast<std::size_t>(in.tellg());
  const auto size = static_cast<std::size_t>(frame.width) * frame.height;
  if (bytes.size() - start != size) return std::nullopt;
  frame.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  return frame;
}

// A frame as `barcode_decode_frame` takes it: one base64 digit per pixel, the
// luminance's top six bits.
inline std::string greyLevelText(const std::vector<std::uint8_t>& luminance) {
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text(luminance.size(), '\0');
  for (std::size_t i = 0; i < luminance.size(); ++i) text[i] = kDigits[luminance[i] >> 2];
  return text;
}

struct FrameCase {
  std::string file;
  std::string format;  // empty: nothing may be read
  std::string text;
  bool hard = false;  // may read nothing, never another code
};

inline std::vector<FrameCase> readManifest(const std::string& folder) {
  std::vector<FrameCase> cases;
  std::ifstream in(folder + "/manifest.tsv");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    FrameCase c;
    std::getline(fields, c.file, '\t');
    std::getline(fields, c.format, '\t');
    std::getline(fields, c.text, '\t');
    std::string mark;
    std::getline(fields, mark, '\t');
    c.hard = mark == "hard";
    if (!c.file.empty()) cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace veskar::testing
