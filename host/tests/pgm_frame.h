#pragma once
// Reads the binary grey-scale PGM frames that make_frames.mjs writes, and
// its manifest, for the barcode tests and the bench.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace veskar::testing {

struct GreyFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

inline std::optional<GreyFrame> readPgm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  GreyFrame frame;
  int maxValue = 0;
  if (!(in >> magic >> frame.width >> frame.height >> maxValue) || magic != "P5" || maxValue != 255)
    return std::nullopt;
  in.get();  // the one white-space byte before the pixels
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  if (!in.read(reinterpret_cast<char*>(frame.pixels.data()), static_cast<std::streamsize>(frame.pixels.size())))
    return std::nullopt;
  return frame;
}

struct FrameCase {
  std::string file;
  std::string format;  // empty: nothing may be read
  std::string text;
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
    if (!c.file.empty()) cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace veskar::testing
