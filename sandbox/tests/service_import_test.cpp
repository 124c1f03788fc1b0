// Services proposed from price lists: lines of text, spreadsheets, and a printed list read by
// OCR; nothing is created before the confirmation, and confirming twice makes nothing twice.
#include <fstream>
#include <sstream>

#include "help/document_text.h"
#include "help/service_rows.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// Checks how services are read from text, sheets and a picture, and then how they are imported
// over HTTP. The plain tests call the readers directly; the suite at the end sends a file to
// analyze, edits the proposed rows as a user would, and posts them to confirm together with the
// same file. The bytes loaded here feed both the OCR test and the upload, and a file that cannot
// be opened yields an empty string.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(VESKAR_SANDBOX_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ServiceRows, ReadsNamesPricesDurationsAndHeadings) {
  struct Case {
    const char* line;
    const char* name;
    std::optional<std::string> price;
    std::optional<long> minutes;
  };
  // Prices come out with four decimals and no thousands comma, and hours become minutes: "1.5 h"
  // is 90. A price needs no currency sign, as "180.00" shows, and a missing price or duration
  // stays empty instead of becoming zero.
  const Case cases[] = {
      {"Corte de cabello 45 min $150.00", "Corte de cabello", "150.0000", 45},
      {"Tinte completo ........ 1.5 h ....... $1,250", "Tinte completo", "1250.0000", 90},
      {"Manicure - 30 minutos - 180.00", "Manicure", "180.0000", 30},
      {"Limpieza dental $600", "Limpieza dental", "600.0000", std::nullopt},
      {"Valoración 20 min", "Valoración", std::nullopt, 20},
  };
  for (const auto& c : cases) {
    auto rows = help::rowsFromText(c.line);
    ASSERT_EQ(rows.size(), 1u) << c.line;
    EXPECT_EQ(rows[0].name, c.name) << c.line;
    EXPECT_EQ(rows[0].price, c.price) << c.line;
    EXPECT_EQ(rows[0].durationMinutes, c.minutes) << c.line;
    // Rows guessed from free text are marked for review even when name, price and duration were
    // all found.
    EXPECT_TRUE(rows[0].review);
  }
  auto grouped = help::rowsFromText("UÑAS\n\nGelish 60 min $350\n---- 2024 ----\nRetiro $80");
  ASSERT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped[0].category, "UÑAS");
  EXPECT_EQ(grouped[1].sourceRow, 5u);
}

TEST(ServiceRows, ReadsASheetByItsHeaders) {
  files::Sheet sheet;
  sheet.rows = {{"Categoría", "Servicio", "Duración", "Precio"},
                {"Cortes", "Corte niño", "30 min", "$120"},
                {"", "", "", ""},
                {"Cortes", "Barba", "25", "90.50"}};
  // One number per entry of rows, header included. The blank third row is dropped, which makes
  // "Barba" the second result.
  sheet.lineNumbers = {1, 2, 3, 4};
  auto read = help::rowsFromSheet(sheet);
  ASSERT_FALSE(read.error);
  ASSERT_EQ(read.rows.size(), 2u);
  EXPECT_EQ(read.rows[1].name, "Barba");
  // The cell holds a bare "25", which is taken as minutes.
  EXPECT_EQ(read.rows[1].durationMinutes, 25);
  EXPECT_EQ(read.rows[1].price, "90.5000");
  EXPECT_FALSE(read.rows[1].review);
  // Without a column for the name the whole sheet is an error, not a list of nameless rows.
  files::Sheet nameless;
  nameless.rows = {{"Precio"}, {"10"}};
  EXPECT_TRUE(help::rowsFromSheet(nameless).error);
}

TEST(DocumentText, ReadsAPrintedPriceListByOcr) {
  auto text = help::documentText("lista de precios.PNG", fixture("price_list.png"));
  // The streamed std::get runs only when the assertion fails, that is, when the variant does hold
  // the error; otherwise it would throw.
  ASSERT_TRUE(std::holds_alternative<std::string>(text)) << std::get<help::TextError>(text).message;
  auto rows = help::rowsFromText(std::get<std::string>(text));
  ASSERT_EQ(rows.size(), 3u) << std::get<std::string>(text);
  EXPECT_EQ(rows[0].name, "Corte de cabello");
  EXPECT_EQ(rows[0].price, "150.0000");
  EXPECT_EQ(rows[0].durationMinutes, 45);
  EXPECT_EQ(rows[0].category, "CORTES");
  EXPECT_EQ(rows[2].name, "Afeitado clásico");

  auto broken = help::documentText("foto.jpg", "no es una imagen");
  ASSERT_TRUE(std::holds_alternative<help::TextError>(broken));
  EXPECT_EQ(std::get<help::TextError>(broken).message,
            "No pude leer la imagen. Revisa que sea una foto clara del listado.");
  EXPECT_TRUE(std::holds_alternative<help::TextError>(help::documentText("lista.numbers", "x")));
}

class ServiceImport : public SandboxSuite<ServiceImport> {
 protected:
  // Sends a multipart form, which is why it uses its own client. No reply at all gives a default
  // Response, and a body that is not JSON gives a discarded value instead of an exception, so the
  // status check reports the failure.
  Response upload(const std::string& tail, const httplib::MultipartFormDataItems& parts) const {
    httplib::Client cli("127.0.0.1", sb().port());
    cli.set_read_timeout(30, 0);
    auto r = cli.Post(orgPath(tail).c_str(), {{"authorization", "Bearer " + ownerToken()}}, parts);
    if (!r) return {};
    return {r->status, json::parse(r->body, nullptr, false)};
  }
  // Counts a single page of at most 100, so the before and after comparisons need the total to
  // stay within it.
  std::size_t services() const {
    auto r = sb().request("GET", orgPath("/products?kind=service&limit=100"), std::nullopt, owner());
    return r.body["data"].size();
  }
};

TEST_F(ServiceImport, ProposesFromAPhotoAndCreatesOnlyWhatIsConfirmedOnce) {
  std::string photo = fixture("price_list.png");
  std::size_t before = services();
  auto analysis = upload("/services/import/analyze", {{"file", photo, "lista.png", "image/png"}});
  ASSERT_EQ(analysis.status, 200) << analysis.body.dump();
  json rows = analysis.body["data"]["rows"];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]["name"], "Corte y barba");
  EXPECT_EQ(rows[1]["price"], "220.0000");
  EXPECT_EQ(rows[1]["durationMinutes"], 60);
  EXPECT_EQ(rows[1]["confidence"], "review");
  EXPECT_EQ(services(), before);

  // One row for each outcome: the first is left valid, the second gets 4 minutes, below the
  // minimum of 5, and the third is left out. That gives one created, one error and one skipped.
  rows[2]["include"] = false;
  rows[1]["durationMinutes"] = 4;
  json review = {{"sourceImportId", analysis.body["data"]["sourceImportId"]}, {"rows", rows}};
  // Captures review by reference, so a second call sends whatever was corrected in between.
  auto confirm = [&] {
    return upload("/services/import/confirm",
                  {{"file", photo, "lista.png", "image/png"}, {"review", review.dump(), "", "application/json"}});
  };
  auto first = confirm();
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(first.body["data"]["created"], 1);
  EXPECT_EQ(first.body["data"]["skipped"], 1);
  ASSERT_EQ(first.body["data"]["errors"].size(), 1u);
  EXPECT_NE(first.body["data"]["errors"][0].get<std::string>().find("entre 5 y 1440"), std::string::npos);
  EXPECT_EQ(services(), before + 1);

  // With the duration corrected, the second row is created now, while the first is recognised as
  // already made and counted as replayed. The total is therefore before + 2, not before + 3.
  review["rows"][1]["durationMinutes"] = 60;
  auto second = confirm();
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(second.body["data"]["created"], 1);
  EXPECT_EQ(second.body["data"]["replayed"], 1);
  EXPECT_EQ(services(), before + 2);

  // The review still carries the sourceImportId of the photo, so sending it with a different file
  // is a conflict.
  auto otherFile = upload("/services/import/confirm", {{"file", "Corte $1", "otra.txt", "text/plain"},
                                                       {"review", review.dump(), "", "application/json"}});
  EXPECT_EQ(otherFile.status, 409);
}

}  // namespace
}  // namespace veskar::testing
