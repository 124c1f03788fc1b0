#pragma once
// `barcode_decode_frame`: the camera dialog hands the host one grey-scale
// frame (base64 of width × height bytes) and gets back the codes in it. It
// runs on the worker pool, so the window never waits for a frame.
#include <cstdint>
#include <string>

#include "bridge/command_table.h"

namespace veskar {

// The largest frame taken: the camera is asked for 1280 × 720, and a
// portrait or a larger camera fits within 1920 × 1080 pixels.
inline constexpr std::int64_t kMaxFrameSide = 1920;
inline constexpr std::int64_t kMaxFramePixels = 1920 * 1080;

// An array of {text, format}, empty when the frame holds no code.
Result<Json> barcodeDecodeFrame(std::int64_t width, std::int64_t height, const std::string& pixelsBase64);

void registerBarcodeCommands(CommandTable& table);

}  // namespace veskar
