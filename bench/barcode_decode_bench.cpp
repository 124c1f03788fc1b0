// Camera frames through the host's barcode reader: how many of the committed
// frames, sent as the camera dialog sends them, read right, wrong or not at
// all (plain and hard frames apart), and the time per frame (median and
// slowest), for the reader alone and for the whole command as the bridge runs
// it (the message's JSON text parsed, the grey levels unpacked, the frame read).
//   barcode_decode_bench [frames folder] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "barcode/barcode_commands.h"
#include "barcode/frame_decoder.h"
#include "pgm_frame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds with their fraction kept, since a frame may take less than one.
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Durations in milliseconds, one entry per timed round; both figures are 0 when nothing was
// sampled.
struct Times {
  std::vector<double> samples;
  double median() {
    // Sorts the samples in place, which is why this method isn't const. With 5 samples it returns
    // index 2, the middle one; with 4 it also returns index 2, the larger of the two middle
    // values.
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
  }
  double slowest() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
};

struct Tally {
  int frames = 0, right = 0, wrong = 0, missed = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : VESKAR_BARCODE_FRAMES;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const auto cases = veskar::testing::readManifest(folder);
  if (cases.empty()) {
    std::fprintf(stderr, "no frames in %s\n", folder.c_str());
    return 1;
  }
  veskar::CommandTable table;
  veskar::registerBarcodeCommands(table);

  std::map<std::string, Tally> byVariant;  // the part of the file name after the label
  Tally all, plain, hard;
  Times reader, command, withCode, withoutCode;
  for (const auto& c : cases) {
    auto frame = veskar::testing::readPgm(folder + "/" + c.file);
    if (!frame) {
      std::fprintf(stderr, "unreadable frame %s\n", c.file.c_str());
      return 1;
    }
    for (int round = 0; round < rounds; ++round) {
      auto start = Clock::now();
      veskar::decodeFrame(frame->pixels, frame->width, frame->height);
      double ms = msSince(start);
      reader.samples.push_back(ms);
      (c.format.empty() ? withoutCode : withCode).samples.push_back(ms);
    }
    const std::string message = veskar::Json{{"cmd", "barcode_decode_frame"},
                                             {"args",
                                              {{"width", frame->width},
                                               {"height", frame->height},
                                               {"pixels", veskar::testing::greyLevelText(frame->pixels)}}}}
                                    .dump();
    for (int round = 0; round < rounds; ++round) {
      auto start = Clock::now();
      auto parsed = veskar::Json::parse(message);
      auto answer = veskar::invokeNow(table, "barcode_decode_frame", parsed["args"]);
      command.samples.push_back(msSince(start));
      if (!answer.ok()) std::fprintf(stderr, "%s: %s\n", c.file.c_str(), answer.error().c_str());
    }
    // What the camera dialog gets: the command's answer to the frame in 64 grey levels.
    std::vector<veskar::BarcodeRead> reads;
    auto answer = veskar::invokeNow(table, "barcode_decode_frame", veskar::Json::parse(message)["args"]);
    if (answer.ok())
      for (const auto& read : answer.value()) reads.push_back({read["text"], read["format"]});

    // The variant is the part of the name after the label's ("r90-blur" of "upce-r90-blur.pgm.gz").
    auto dash = c.file.find('-');
    Tally& variant = byVariant[c.file.substr(dash + 1, c.file.find('.', dash) - dash - 1)];
    for (Tally* t : {&variant, c.hard ? &hard : &plain, &all}) {
      ++t->frames;
      const bool right = c.format.empty() ? reads.empty()
                                          : reads.size() == 1 && reads[0].text == c.text && reads[0].format == c.format;
      if (right)
        ++t->right;
      else if (reads.empty())
        ++t->missed;
      else
        ++t->wrong;
    }
    if (reads.empty() != c.format.empty() || (!reads.empty() && reads[0].text != c.text))
      std::printf("  %-34s expected %s:%s, read %s\n", c.file.c_str(), c.format.c_str(), c.text.c_str(),
                  reads.empty() ? "nothing" : (reads[0].format + ":" + reads[0].text).c_str());
  }

  std::printf("%-14s %6s %6s %6s %6s\n", "variant", "frames", "right", "wrong", "missed");
  for (const auto& [name, t] : byVariant)
    std::printf("%-14s %6d %6d %6d %6d\n", name.c_str(), t.frames, t.right, t.wrong, t.missed);
  for (const auto& [name, t] :
       {std::pair<const char*, const Tally&>{"plain frames", plain}, {"hard frames", hard}, {"all", all}})
    std::printf("%-14s %6d %6d %6d %6d\n", name, t.frames, t.right, t.wrong, t.missed);
  std::printf("\nper frame (ms), %d rounds of %zu frames of %s:\n", rounds, cases.size(), "1280x720");
  std::printf("  reader alone      median %6.2f   slowest %6.2f\n", reader.median(), reader.slowest());
  std::printf("    frames with a code    %6.2f   slowest %6.2f\n", withCode.median(), withCode.slowest());
  std::printf("    frames without        %6.2f   slowest %6.2f\n", withoutCode.median(), withoutCode.slowest());
  std::printf("  whole command     median %6.2f   slowest %6.2f\n", command.median(), command.slowest());
  return 0;
}
