#pragma once
// Reads the one-dimensional labels of the counter in one grey-scale camera
// frame: EAN-13, EAN-8, UPC-A, UPC-E, Code 128, Code 39 and ITF, in any of
// the four orientations.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veskar {

struct BarcodeRead {
  std::string text;
  // The web view detector's name of the format: ean_13, ean_8, upc_a, upc_e,
  // code_128, code_39 or itf.
  std::string format;
  bool operator==(const BarcodeRead&) const = default;
};

// `luminance` holds width × height bytes, row by row. The code found (one
// per frame), or nothing.
std::vector<BarcodeRead> decodeFrame(std::span<const std::uint8_t> luminance, int width, int height);

}  // namespace veskar
