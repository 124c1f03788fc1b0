/*
 * Turns a camera frame sent as base64 digits into the barcodes found in it. The arguments are
 * decoded first; the call built from them later checks the size, maps each character to a
 * luminance byte and hands the bytes to decodeFrame. A bad size or character ends in a Failure,
 * while a frame without a readable code succeeds with an empty array.
 */
#include "barcode/barcode_commands.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "barcode/frame_decoder.h"
#include "bridge/args.h"

namespace veskar {

namespace {

// The grey level (0 to 63) of each base64 digit, -1 for any other character.
constexpr std::array<std::int8_t, 256> kDigitLevels = [] {
  std::array<std::int8_t, 256> levels{};
  // Zero is a real level (the digit A), so characters outside the alphabet need a negative mark.
  levels.fill(-1);
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kDigits.size(); ++i)
    levels[static_cast<unsigned char>(kDigits[i])] = static_cast<std::int8_t>(i);
  return levels;
}();

// The frame's luminance bytes, the 64 levels spread over 0 to 255; nothing
// when a character is not a base64 digit.
std::optional<std::vector<std::uint8_t>> luminanceOf(std::string_view pixels) {
  std::vector<std::uint8_t> luminance(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const int level = kDigitLevels[static_cast<unsigned char>(pixels[i])];
    if (level < 0) return std::nullopt;
    // The level's top two bits also fill the low two, so the range reaches both ends: 63 gives 252
    // | 3 = 255, and 32 gives 128 | 2 = 130.
    luminance[i] = static_cast<std::uint8_t>(level << 2 | level >> 4);
  }
  return luminance;
}

}  // namespace

Result<Json> barcodeDecodeFrame(std::int64_t width, std::int64_t height, const std::string& pixels) {
  if (width <= 0 || height <= 0 || pixels.empty()) return Failure("El cuadro de la cámara está vacío.");
  // The sides are checked before the product, which keeps the multiplication small. 1080 × 1920
  // passes; 1920 × 1920 fails on the pixel count.
  if (width > kMaxFrameSide || height > kMaxFrameSide || width * height > kMaxFramePixels)
    return Failure("El cuadro de la cámara es demasiado grande: hasta 1920 × 1080 píxeles.");
  const auto count = static_cast<std::size_t>(width * height);
  if (pixels.size() != count)
    return Failure("El cuadro de la cámara no coincide con su tamaño: " + std::to_string(width) + " × " +
                   std::to_string(height) + " son " + std::to_string(count) + " píxeles y llegaron " +
                   std::to_string(pixels.size()) + ".");
  auto luminance = luminanceOf(pixels);
  if (!luminance) return Failure("Los píxeles del cuadro de la cámara no son niveles de gris válidos.");

  Json reads = Json::array();
  for (auto& read : decodeFrame(*luminance, static_cast<int>(width), static_cast<int>(height)))
    reads.push_back({{"text", std::move(read.text)}, {"format", std::move(read.format)}});
  return reads;
}

void registerBarcodeCommands(CommandTable& table) {
  table.add("barcode_decode_frame", RunsOn::Worker, [](const Json& args) -> PreparedCall {
    ArgReader r("barcode_decode_frame", args);
    auto width = r.integer("width", 0, 65535), height = r.integer("height", 0, 65535);
    // Copies of the call share this one string instead of duplicating the pixels.
    auto pixels = std::make_shared<const std::string>(r.string("pixels"));
    return [=] { return barcodeDecodeFrame(width, height, *pixels); };
  });
}

}  // namespace veskar
