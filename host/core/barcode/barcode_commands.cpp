/*
 * Turns a base64 camera frame of one byte per pixel into a JSON list of the codes read from it.
 * Registration splits the work: arguments are read and checked first, then the returned call
 * decodes the frame on a worker. A frame without a code gives an empty list, not a failure.
 */
#include "barcode/barcode_commands.h"

#include <span>

#include "barcode/frame_decoder.h"
#include "bridge/args.h"
#include "http/base64.h"

namespace veskar {

Result<Json> barcodeDecodeFrame(std::int64_t width, std::int64_t height, const std::string& pixelsBase64) {
  if (width <= 0 || height <= 0 || pixelsBase64.empty()) return Failure("El cuadro de la cámara está vacío.");
  if (width > kMaxFrameSide || height > kMaxFrameSide || width * height > kMaxFramePixels)
    return Failure("El cuadro de la cámara es demasiado grande: hasta 1920 × 1080 píxeles.");
  const auto bytes = static_cast<std::size_t>(width * height);
  // Checked before decoding, so a wrong frame costs nothing to refuse.
  const std::size_t base64Length = 4 * ((bytes + 2) / 3);
  const auto mismatch = [&] {
    return Failure("El cuadro de la cámara no coincide con su tamaño: " + std::to_string(width) + " × " +
                   std::to_string(height) + " píxeles son " + std::to_string(bytes) + " bytes.");
  };
  // 1280 × 720 is 921600 bytes, or 1228800 base64 characters. Padding lets 921599 bytes have that
  // same length, so the decoded size is compared again below.
  if (pixelsBase64.size() != base64Length) return mismatch();
  auto pixels = base64Decode(pixelsBase64);
  if (!pixels) return Failure("Los píxeles del cuadro de la cámara no están en base64.");
  if (pixels->size() != bytes) return mismatch();

  Json reads = Json::array();
  const auto* data = reinterpret_cast<const std::uint8_t*>(pixels->data());
  for (auto& read : decodeFrame(std::span(data, bytes), static_cast<int>(width), static_cast<int>(height)))
    reads.push_back({{"text", std::move(read.text)}, {"format", std::move(read.format)}});
  return reads;
}

void registerBarcodeCommands(CommandTable& table) {
  table.add("barcode_decode_frame", RunsOn::Worker, [](const Json& args) -> PreparedCall {
    ArgReader r("barcode_decode_frame", args);
    auto width = r.integer("width", 0, 65535), height = r.integer("height", 0, 65535);
    // Shared so that copying the prepared call doesn't copy the pixel text.
    auto pixels = std::make_shared<const std::string>(r.string("pixels"));
    return [=] { return barcodeDecodeFrame(width, height, *pixels); };
  });
}

}  // namespace veskar
