// Camera frames through the barcode reader and the `barcode_decode_frame`
// command: generated labels of every format turned, blurred, dirtied and
// tilted; frames without a code; Code 39 shift pairs; and frames the command
// must refuse.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "barcode/barcode_commands.h"
#include "barcode/code39_full_ascii.h"
#include "barcode/frame_decoder.h"
#include "pgm_frame.h"

namespace veskar {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BarcodeRead. Without it a failed comparison would dump raw bytes instead of format and text.
void PrintTo(const BarcodeRead& read, std::ostream* os) { *os << read.format << ":" << read.text; }
}  // namespace veskar

namespace {

using veskar::BarcodeRead;
using veskar::Json;
using veskar::testing::greyLevelText;
using veskar::testing::readManifest;
using veskar::testing::readPgm;

const std::string kFrames = VESKAR_BARCODE_FRAMES;

// The parameters are Json rather than integers and a string so that a test can also pass values of
// the wrong type, such as a negative width or an array of pixels.
Json frameArgs(Json width, Json height, Json pixels) {
  return {{"width", std::move(width)}, {"height", std::move(height)}, {"pixels", std::move(pixels)}};
}

// Sends each frame down two paths, through the command as grey-level text and straight into
// decodeFrame with the pixels as read, and holds both to the manifest's label.
TEST(FrameDecoder, ReadsEveryGeneratedFrameAsLabelledAndNothingElse) {
  const auto cases = readManifest(kFrames);
  // 7 formats × 13 variants, the Code 39 shift-pair frames and the empty scenes.
  ASSERT_GE(cases.size(), 98u) << "frames missing in " << kFrames;
  veskar::CommandTable table;
  veskar::registerBarcodeCommands(table);
  // These counts feed the final check that at least three quarters of the hard frames are read. It
  // multiplies instead of dividing to avoid rounding: with 20 hard frames, 15 reads pass (60 >=
  // 60) and 14 fail (56 < 60).
  int hardRead = 0, hard = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto frame = readPgm(kFrames + "/" + c.file);
    ASSERT_TRUE(frame);
    std::vector<BarcodeRead> expected;
    // An empty format marks a scene without a code. The list then stays empty, so a decoder that
    // finds anything in it fails.
    if (!c.format.empty()) expected.push_back({c.text, c.format});
    // The frame as the camera dialog sends it, in 64 grey levels.
    auto sent = veskar::invokeNow(table, "barcode_decode_frame",
                                  frameArgs(frame->width, frame->height, greyLevelText(frame->pixels)));
    ASSERT_TRUE(sent.ok()) << sent.error();
    // Starts as an array, not as a default Json, which is null. A frame without a code must
    // compare equal to the command's empty list.
    Json reads = Json::array();
    for (const auto& read : expected) reads.push_back({{"text", read.text}, {"format", read.format}});
    const auto direct = veskar::decodeFrame(frame->pixels, frame->width, frame->height);
    if (c.hard) {
      // A hard frame may go unread, but never read as another code.
      ++hard;
      // The comparison adds 1 only for an exact match, so an unread hard frame counts in `hard`
      // alone.
      hardRead += direct == expected;
      EXPECT_TRUE(direct.empty() || direct == expected);
      EXPECT_TRUE(sent.value().empty() || sent.value() == reads) << sent.value().dump();
      continue;
    }
    EXPECT_EQ(direct, expected);
    EXPECT_EQ(sent.value(), reads);
  }
  // Most of the hard frames read all the same.
  EXPECT_GE(hardRead * 4, hard * 3) << hardRead << " of " << hard << " hard frames read";
}

// A shift character and the letter after it become one character: in "A/AB/OC/Z", /A gives !, /O
// gives / and /Z gives :, while A, B and C stand for themselves. A refusal is nullopt, which keeps
// it apart from the empty label, whose valid result is empty text.
TEST(Code39FullAscii, ResolvesShiftPairsAndRefusesBrokenOnes) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"VK-2024. X", "VK-2024. X"},
      {"+V+E+S+K+A+R", "veskar"},
      {"A/AB/OC/Z", "A!B/C:"},
      {"%F%J%K%O%P%S%V%W", ";?[_{~@`"},
      {"AB+1", std::nullopt},  // a shift before a digit
      {"AB+", std::nullopt},   // a shift at the end
      {"/P", std::nullopt},    // no such pair
      {"$A", std::nullopt},    // control characters
      {"%U", std::nullopt},
      {"%T", std::nullopt},
      {"", ""},
  };
  for (const auto& [raw, text] : cases) EXPECT_EQ(veskar::code39FullAscii(raw), text) << raw;
}

struct CommandCase {
  const char* name;
  Json args;
  std::string rejection;  // empty: answers []
};

// Several rows also fix the order of the checks. 1920 × 1081 comes with four characters yet must
// be called too large, so the size limit goes before the pixel count; a zero width with 16 pixels
// must be called empty, not mismatched. The bad-character rows carry as many bytes as pixels, so
// only the character can be refused.
TEST(BarcodeDecodeFrameCommand, RefusesBadFramesWithAClearText) {
  const std::string empty = "El cuadro de la cámara está vacío.";
  const std::string large = "El cuadro de la cámara es demasiado grande: hasta 1920 × 1080 píxeles.";
  // One character stands for one pixel, so 16 of them fill 8 × 2 exactly; against 8 × 3 they are 8
  // short, against 4 × 2 they are 8 too many.
  const std::string white8x2(16, '/');
  const CommandCase cases[] = {
      {"no pixels", frameArgs(8, 2, ""), empty},
      {"no width", frameArgs(0, 2, white8x2), empty},
      {"no height", frameArgs(8, 0, white8x2), empty},
      {"too wide", frameArgs(1921, 1, std::string(1921, 'A')), large},
      {"too many pixels", frameArgs(1920, 1081, "AAAA"), large},
      {"fewer pixels than the size", frameArgs(8, 3, white8x2),
       "El cuadro de la cámara no coincide con su tamaño: 8 × 3 son 24 píxeles y llegaron 16."},
      {"more pixels than the size", frameArgs(4, 2, white8x2),
       "El cuadro de la cámara no coincide con su tamaño: 4 × 2 son 8 píxeles y llegaron 16."},
      {"a character that is no grey level", frameArgs(3, 1, "AA="),
       "Los píxeles del cuadro de la cámara no son niveles de gris válidos."},
      {"a byte beyond ASCII", frameArgs(2, 1, "A\xc3"),
       "Los píxeles del cuadro de la cámara no son niveles de gris válidos."},
      {"a white frame", frameArgs(8, 2, white8x2), ""},
  };
  veskar::CommandTable table;
  veskar::registerBarcodeCommands(table);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = veskar::invokeNow(table, "barcode_decode_frame", c.args);
    if (c.rejection.empty()) {
      // The ASSERT forms guard the reads of value() and error() below them. A failure ends the
      // whole test, so the remaining rows do not run.
      ASSERT_TRUE(outcome.ok()) << outcome.error();
      EXPECT_EQ(outcome.value(), Json::array());
    } else {
      ASSERT_FALSE(outcome.ok());
      EXPECT_EQ(outcome.error(), c.rejection);
    }
  }
}

// Calls only prepare(), so these refusals come from reading the arguments, before a job runs. A
// height of 70000 is refused here by argument name, whereas a width of 1921 gets the command's own
// size text in the test above.
TEST(BarcodeDecodeFrameCommand, TheBridgeRefusesMistypedArgumentsBeforeDecoding) {
  veskar::CommandTable table;
  veskar::registerBarcodeCommands(table);
  const std::pair<Json, const char*> cases[] = {
      {frameArgs(-1, 2, "AAAA"), "width"},           {frameArgs(8, 70000, "AAAA"), "height"},
      {frameArgs("1280", 2, "AAAA"), "width"},       {frameArgs(8, 2, Json::array({255, 255})), "pixels"},
      {Json{{"width", 8}, {"height", 2}}, "pixels"},
  };
  for (const auto& [args, argument] : cases) {
    auto prepared = table.prepare("barcode_decode_frame", args);
    ASSERT_TRUE(prepared.rejection) << args.dump();
    // Checks that the text names the offending argument and leaves its wording open.
    EXPECT_NE(prepared.rejection->find(argument), std::string::npos) << *prepared.rejection;
  }
  EXPECT_EQ(table.prepare("barcode_decode_frame", frameArgs(8, 2, "AAAA")).runsOn, veskar::RunsOn::Worker);
}

// Compares with literal JSON instead of the manifest, which pins the field names and the spelling
// of the format that the page receives.
TEST(BarcodeDecodeFrameCommand, AnswersTheCodeOfAFrameSentAsGreyLevels) {
  auto frame = readPgm(kFrames + "/upce-r270.pgm.gz");
  ASSERT_TRUE(frame);
  veskar::CommandTable table;
  veskar::registerBarcodeCommands(table);
  auto outcome = veskar::invokeNow(table, "barcode_decode_frame",
                                   frameArgs(frame->width, frame->height, greyLevelText(frame->pixels)));
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), Json::parse(R"([{"text":"01234565","format":"upc_e"}])"));
}

}  // namespace
