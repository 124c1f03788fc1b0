#pragma once
// `barcode_decode_frame`: the camera dialog hands the host one grey-scale
// frame and gets back the codes in it. It runs on the worker pool, so the
// window never waits for a frame.
//
// The frame travels as text with one character per pixel, row by row: the
// pixel's grey level in 64 steps (its luminance's top six bits) written as a
// base64 digit (A–Z, a–z, 0–9, +, /). A quarter shorter than the bytes in
// base64, and every frame is a megabyte of JSON text five times a second;
// the bars of a label need far fewer than 64 levels.
#include <cstdint>
#include <string>

#include "bridge/command_table.h"

namespace veskar {

// The largest frame taken: the camera is asked for 1280 × 720, and a
// portrait or a larger camera fits within 1920 × 1080 pixels.
inline constexpr std::int64_t kMaxFrameSide = 1920;
inline constexpr std::int64_t kMaxFramePixels = 1920 * 1080;

// An array of {text, format}, empty when the frame holds no code.
Result<Json> barcodeDecodeFrame(std::int64_t width, std::int64_t height, const std::string& pixels);

void registerBarcodeCommands(CommandTable& table);

}  // namespace veskar
