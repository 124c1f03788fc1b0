#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/platform_ops.h"
#include "print/page_setup.h"

using veskar::Json;
using veskar::print::PaperKind;

namespace {

// One row of the table below: JSON arguments and the expected verdict.
struct DecodeCase {
  const char* name;
  const char* args;
  const char* error;  // part of the refusal; nullptr when accepted
};

class PrepareArguments : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PrepareArguments, AcceptOnlySafeTargetsAndPlausibleSizes) {
  const auto& c = GetParam();
  auto decoded = veskar::print::decodePreparation(Json::parse(c.args));
  // Accepted rows only have to decode; the decoded values are not compared here.
  if (!c.error) {
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    return;
  }
  ASSERT_FALSE(decoded.ok()) << c.args;
  const std::string& text = decoded.error();
  // A refusal has a fixed prefix and must also name the offending field, so a row can't pass by
  // being refused for another reason.
  EXPECT_EQ(text.rfind("invalid args ", 0), 0u) << text;
  EXPECT_NE(text.find(c.error), std::string::npos) << text;
}

// The rows mark the limits: a height of 2000 is accepted and 2000.5 refused, 9.99 is too small,
// and a width of exactly 10 passes. A null target and an absent one are both fine, but an empty
// one is not. Row names use only letters, digits and underscores because GoogleTest builds test
// names from them.
INSTANTIATE_TEST_SUITE_P(
    Table, PrepareArguments,
    ::testing::Values(
        DecodeCase{"ticket", R"({"target":"sale-ticket","widthMm":80,"heightMm":143.27})", nullptr},
        DecodeCase{"no_target", R"({"target":null,"widthMm":215.9,"heightMm":279.4})", nullptr},
        DecodeCase{"target_left_out", R"({"widthMm":10,"heightMm":2000})", nullptr},
        DecodeCase{"upper_case", R"({"target":"Sale-Ticket","widthMm":80,"heightMm":100})", "`target`"},
        DecodeCase{"selector", R"({"target":"#sale-ticket","widthMm":80,"heightMm":100})", "`target`"},
        DecodeCase{"path", R"({"target":"../x","widthMm":80,"heightMm":100})", "`target`"},
        DecodeCase{"empty", R"({"target":"","widthMm":80,"heightMm":100})", "`target`"},
        DecodeCase{
            "too_long",
            R"({"target":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","widthMm":80,"heightMm":100})",
            "`target`"},
        DecodeCase{"target_number", R"({"target":7,"widthMm":80,"heightMm":100})", "`target`"},
        DecodeCase{"width_missing", R"({"target":"sale-ticket","heightMm":100})", "`widthMm`"},
        DecodeCase{"width_text", R"({"target":"sale-ticket","widthMm":"80","heightMm":100})", "`widthMm`"},
        DecodeCase{"height_null", R"({"target":"sale-ticket","widthMm":80,"heightMm":null})", "`heightMm`"},
        DecodeCase{"height_small", R"({"target":"sale-ticket","widthMm":80,"heightMm":9.99})", "`heightMm`"},
        DecodeCase{"height_huge", R"({"target":"sale-ticket","widthMm":80,"heightMm":2000.5})", "`heightMm`"},
        DecodeCase{"negative", R"({"target":"label-sheet","widthMm":-50,"heightMm":30})", "`widthMm`"},
        DecodeCase{"not_object", R"([80, 100])", "expected an object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaperChoice, TicketsRollAtTheirLengthLabelsAtTheirSizeEverythingElseLetter) {
  using veskar::print::choosePaper;
  using veskar::print::PrintPreparation;
  for (const char* ticket : {"sale-ticket", "offline-sale-ticket"}) {
    // The announced width of 72 is not used: a ticket is always laid out on 80 mm. Its length
    // gains 8 percent plus 6 mm, so 143.5 becomes 154.98 + 6 = 160.98.
    auto paper = choosePaper(PrintPreparation{ticket, 72, 143.5});
    EXPECT_EQ(paper.kind, PaperKind::TicketRoll) << ticket;
    EXPECT_DOUBLE_EQ(paper.widthMm, 80);
    EXPECT_NEAR(paper.heightMm, 143.5 * 1.08 + 6, 1e-9);
    EXPECT_DOUBLE_EQ(paper.margins.top + paper.margins.bottom + paper.margins.left + paper.margins.right, 0);
  }
  // A label keeps its announced size exactly, with no stretch and no margin.
  auto label = choosePaper(PrintPreparation{"label-sheet", 50, 30});
  EXPECT_EQ(label.kind, PaperKind::Label);
  EXPECT_DOUBLE_EQ(label.widthMm, 50);
  EXPECT_DOUBLE_EQ(label.heightMm, 30);
  EXPECT_DOUBLE_EQ(label.margins.left, 0);

  // No announcement, one without a target, and targets that are neither ticket nor label all end
  // up on Letter. Their announced sizes, such as 86 by 54, have no influence.
  for (const auto& other :
       {std::optional<PrintPreparation>{}, std::optional<PrintPreparation>{PrintPreparation{std::nullopt, 80, 90}},
        std::optional<PrintPreparation>{PrintPreparation{"customer-card", 86, 54}},
        std::optional<PrintPreparation>{PrintPreparation{"cash-cut", 190, 120}}}) {
    auto paper = choosePaper(other);
    EXPECT_EQ(paper.kind, PaperKind::Letter);
    EXPECT_DOUBLE_EQ(paper.widthMm, 215.9);
    EXPECT_DOUBLE_EQ(paper.heightMm, 279.4);
    EXPECT_GT(paper.margins.top, 0);
  }
}

// Records what each print was given and reports success at once, without a real window.
class NoWindow : public veskar::WindowPort {
 public:
  void setTheme(std::optional<std::string>) override {}
  void toggleMaximize() override {}
  void destroy() override {}
  std::optional<Json> query(std::string_view) override { return std::nullopt; }
  bool openExternal(const std::string&) override { return false; }
  void printPage(std::optional<veskar::print::PrintPreparation> preparation,
                 std::function<void(const veskar::Result<Json>&)> done) override {
    printed.push_back(std::move(preparation));
    done(veskar::Json(nullptr));
  }
  std::vector<std::optional<veskar::print::PrintPreparation>> printed;
};

class InlineEvents : public veskar::EventThread {
 public:
  // Runs the task before returning, so nothing is left queued when a test checks the result.
  void post(std::function<void()> task) override { task(); }
};

veskar::Result<Json> call(veskar::PlatformOps& ops, std::string_view name, const Json& args) {
  std::optional<veskar::Result<Json>> answer;
  // The callback refers to a local variable, so it may only run before this function returns. The
  // check below fails the test if no answer came in that time, and the fallback spares the caller
  // an empty optional.
  ops.handle(name, args, [&](const veskar::Result<Json>& outcome) { answer = outcome; });
  EXPECT_TRUE(answer.has_value());
  return answer.value_or(veskar::Failure("no answer"));
}

TEST(PrintPrepare, AnnouncementServesOnlyTheNextPrintAndANewPageForgetsIt) {
  NoWindow window;
  InlineEvents events;
  veskar::PlatformOps ops(window, events);
  const Json ticket = {{"target", "sale-ticket"}, {"widthMm", 80}, {"heightMm", 120}};

  ASSERT_TRUE(call(ops, "plugin:print|prepare", ticket).ok());
  // Taking empties the slot: the first take yields the ticket, the second nothing.
  auto taken = ops.takePrintPreparation();
  ASSERT_TRUE(taken && taken->target);
  EXPECT_EQ(*taken->target, "sale-ticket");
  EXPECT_DOUBLE_EQ(taken->heightMm, 120);
  EXPECT_FALSE(ops.takePrintPreparation()) << "a second print must not reuse the ticket's paper";

  // A refused announcement leaves nothing behind.
  auto refused = call(ops, "plugin:print|prepare", {{"target", "sale-ticket"}, {"widthMm", 80}, {"heightMm", 1e9}});
  EXPECT_FALSE(refused.ok());
  EXPECT_FALSE(ops.takePrintPreparation());

  ASSERT_TRUE(call(ops, "plugin:print|prepare", ticket).ok());
  // The announcement belonged to the old page, so a reload must drop it even though no print has
  // used it.
  ops.pageReloaded();
  EXPECT_FALSE(ops.takePrintPreparation());

  // The page's own print request takes the announcement the same way.
  ASSERT_TRUE(call(ops, "plugin:print|prepare", ticket).ok());
  ASSERT_TRUE(call(ops, "plugin:print|print", Json::object()).ok());
  ASSERT_TRUE(call(ops, "plugin:print|print", Json::object()).ok());
  // One announcement and two prints: the first carries the ticket, the second has no preparation
  // and would get the default paper.
  ASSERT_EQ(window.printed.size(), 2u);
  ASSERT_TRUE(window.printed[0] && window.printed[0]->target);
  EXPECT_EQ(*window.printed[0]->target, "sale-ticket");
  EXPECT_FALSE(window.printed[1]);

  EXPECT_EQ(call(ops, "plugin:print|print_now", Json::object()).error(),
            "Command plugin:print|print_now not allowed by ACL");
}

TEST(AutomationPrints, NumberAfterTheHighestFileAlreadyThere) {
  namespace fs = std::filesystem;
  // The process id keeps test runs in parallel processes apart; the removal below clears leftovers
  // from an earlier process with the same id.
  const fs::path dir = fs::temp_directory_path() / ("veskar-prints-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  EXPECT_EQ(veskar::print::nextPrintFile(dir), dir / "print-1.pdf") << "a missing folder starts at 1";
  fs::create_directories(dir);
  // Numbers count as numbers, so 10 beats 2. print-99.pdf.part counts as well and sets the highest
  // at 99, giving 100 next, while print-x.pdf has no number and other-500.pdf has the wrong
  // prefix.
  for (const char* name : {"print-2.pdf", "print-10.pdf", "print-x.pdf", "print-99.pdf.part", "other-500.pdf"})
    std::ofstream(dir / name) << "%PDF";
  EXPECT_EQ(veskar::print::nextPrintFile(dir), dir / "print-100.pdf");
  fs::remove_all(dir);
}

}  // namespace
