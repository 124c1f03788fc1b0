#include "barcode/frame_decoder.h"

// Results as UTF-8 text, the form this ZXing release is moving to.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <optional>

#include "barcode/code39_full_ascii.h"

namespace veskar {

namespace {

const ZXing::DecodeHints& hints() {
  static const ZXing::DecodeHints kHints = [] {
    using ZXing::BarcodeFormat;
    ZXing::DecodeHints h;
    h.setFormats(BarcodeFormat::EAN13 | BarcodeFormat::EAN8 | BarcodeFormat::UPCA | BarcodeFormat::UPCE |
                 BarcodeFormat::Code128 | BarcodeFormat::Code39 | BarcodeFormat::ITF);
    // Labels held sideways or upside down, and large frames read at a
    // smaller scale too.
    h.setTryRotate(true);
    h.setTryDownscale(true);
    h.setTryHarder(true);
    // Shift pairs are resolved here, where a broken pair can be refused
    // instead of passed on as it was printed.
    h.setTryCode39ExtendedMode(false);
    // One code per frame: this ZXing release asserts (and so aborts the
    // host) when it compares two linear results found in the same frame.
    h.setMaxNumberOfSymbols(1);
    return h;
  }();
  return kHints;
}

std::optional<std::string> formatName(ZXing::BarcodeFormat format) {
  using ZXing::BarcodeFormat;
  switch (format) {
    case BarcodeFormat::EAN13:
      return "ean_13";
    case BarcodeFormat::EAN8:
      return "ean_8";
    case BarcodeFormat::UPCA:
      return "upc_a";
    case BarcodeFormat::UPCE:
      return "upc_e";
    case BarcodeFormat::Code128:
      return "code_128";
    case BarcodeFormat::Code39:
      return "code_39";
    case BarcodeFormat::ITF:
      return "itf";
    default:
      return std::nullopt;
  }
}

bool printable(const std::string& text) {
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

std::vector<BarcodeRead> decodeFrame(std::span<const std::uint8_t> luminance, int width, int height) {
  std::vector<BarcodeRead> reads;
  if (width <= 0 || height <= 0 || luminance.size() != static_cast<std::size_t>(width) * height) return reads;
  const ZXing::ImageView image(luminance.data(), width, height, ZXing::ImageFormat::Lum);
  for (const ZXing::Result& result : ZXing::ReadBarcodes(image, hints())) {
    if (!result.isValid()) continue;
    auto format = formatName(result.format());
    if (!format) continue;
    std::optional<std::string> text = result.text();
    if (*format == "code_39") text = code39FullAscii(*text);
    if (!text || text->empty() || !printable(*text)) continue;
    BarcodeRead read{std::move(*text), std::move(*format)};
    if (std::find(reads.begin(), reads.end(), read) == reads.end()) reads.push_back(std::move(read));
  }
  return reads;
}

}  // namespace veskar
