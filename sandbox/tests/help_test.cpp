// The assistant's stand-in: guide retrieval, reading product requests, one answer per client
// message id, product drafts becoming products, the "not configured" switch and support tickets.
#include "help/guides.h"
#include "help/product_request.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

TEST(HelpRetrieval, PicksTheGuideThePhrasingIsAbout) {
  struct Case {
    const char* question;
    const char* guide;  // "" when no guide should be quoted
  };
  const Case cases[] = {
      {"¿Cómo abro la caja?", "open-cash"},
      {"como hago el corte de caja al cerrar", "open-cash"},
      {"¿Cómo agrego colores y tallas?", "colors-sizes"},
      {"Quiero subir una fotografía de mi producto", "product-photos"},
      {"¿Cómo CREO un webhook?", "webhooks"},
      {"dónde pongo la clave SAT", "sat"},
      {"¿cómo cobro con tarjeta y efectivo?", "payment-methods"},
      {"¿Cómo configuro horarios de atención?", "setup-appointments"},
      {"¿Cómo registro mi primera cita?", "create-appointment"},
      {"¿Cómo conecto mi página?", "website"},
      {"como creo un proveedor", "suppliers"},
      {"xyzzy plugh", ""},
  };
  for (const auto& c : cases) {
    auto found = help::retrieve(c.question);
    if (std::string(c.guide).empty()) {
      EXPECT_TRUE(found.empty()) << c.question << " → " << found.front().guide->id;
    } else {
      ASSERT_FALSE(found.empty()) << c.question;
      EXPECT_EQ(found.front().guide->id, c.guide) << c.question;
    }
  }
}

TEST(HelpRetrieval, EveryGuideIsCompiledIn) {
  EXPECT_EQ(help::guides().size(), 27u);
  EXPECT_EQ(help::guides().front().id, "ai-help");
}

TEST(HelpProductRequest, ReadsNamePriceOptionsAndStock) {
  auto full = help::readProductRequest(
      "Crea un producto llamado Playera polo a $199.50 con colores rojo y negro, tallas CH, M y G, existencia 2");
  ASSERT_TRUE(full && full->price);
  EXPECT_EQ(full->name, "Playera polo");
  EXPECT_EQ(dec::format(*full->price), "199.5000");
  EXPECT_EQ(full->colors, (std::vector<std::string>{"rojo", "negro"}));
  EXPECT_EQ(full->sizes, (std::vector<std::string>{"CH", "M", "G"}));
  ASSERT_TRUE(full->quantityPerVariant);
  EXPECT_EQ(dec::format(*full->quantityPerVariant), "2.0000");

  auto plain = help::readProductRequest("crea un producto Gorra azul a $1,250 categoría Accesorios sin IVA");
  ASSERT_TRUE(plain && plain->price);
  EXPECT_EQ(plain->name, "Gorra azul");
  EXPECT_EQ(dec::format(*plain->price), "1250.0000");
  EXPECT_EQ(plain->category, "Accesorios");
  EXPECT_EQ(plain->taxRate, "0.0000");
  EXPECT_TRUE(plain->colors.empty());

  auto noPrice = help::readProductRequest("Crea un producto Tenis blancos");
  ASSERT_TRUE(noPrice);
  EXPECT_FALSE(noPrice->price);

  EXPECT_TRUE(help::asksForProduct("Créame un producto Vela a $90"));
  EXPECT_FALSE(help::asksForProduct("¿Cómo creo un producto?"));
  EXPECT_FALSE(help::asksForProduct("¿Cuánto cuesta la leche?"));
}

class HelpApi : public SandboxSuite<HelpApi> {
 protected:
  Response ask(const std::string& question, const std::string& clientMessageId,
               const json& conversationId = nullptr) const {
    json body = {{"question", question},
                 {"history", json::array()},
                 {"branchId", kCentro},
                 {"clientMessageId", clientMessageId}};
    if (!conversationId.is_null()) body["conversationId"] = conversationId;
    return sb().request("POST", orgPath("/help/ask"), body, owner());
  }
  json conversation(const std::string& id) const {
    auto r = sb().request("GET", orgPath("/help/conversations/" + id + "?branchId=" + kCentro), std::nullopt, owner());
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body["data"];
  }
};

TEST_F(HelpApi, AResentQuestionIsAnsweredOnce) {
  std::string id = crypto::uuid4();
  auto first = ask("¿Cómo abro la caja?", id);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  const json& data = first.body["data"];
  EXPECT_EQ(data["sources"][0]["id"], "open-cash");
  EXPECT_EQ(data["sources"][0]["title"], "Abrir y cerrar caja");
  EXPECT_NE(data["answer"].get<std::string>().find("**Abrir caja**"), std::string::npos);

  auto again = ask("¿Cómo abro la caja?", id, data["conversationId"]);
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(again.body["data"], data);
  // Resent without the conversation (the first reply was lost before the client saw it).
  EXPECT_EQ(ask("¿Cómo abro la caja?", id).body["data"], data);
  EXPECT_EQ(conversation(data["conversationId"])["messages"].size(), 2u);

  auto next = ask("¿Cómo agrego colores y tallas?", crypto::uuid4(), data["conversationId"]);
  ASSERT_EQ(next.status, 200);
  EXPECT_EQ(next.body["data"]["conversationId"], data["conversationId"]);
  json stored = conversation(data["conversationId"]);
  ASSERT_EQ(stored["messages"].size(), 4u);
  EXPECT_EQ(stored["messages"][0]["clientMessageId"], id);
  EXPECT_EQ(stored["messages"][1]["displayData"]["sources"][0]["id"], "open-cash");

  auto list = sb().request("GET", orgPath("/help/conversations?branchId=" + kCentro), std::nullopt, owner());
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["data"]["conversations"][0]["id"], data["conversationId"]);
  EXPECT_EQ(list.body["data"]["conversations"][0]["title"], "¿Cómo abro la caja?");

  EXPECT_EQ(ask("hola", crypto::uuid4(), crypto::uuid4()).status, 404);
}

TEST_F(HelpApi, AnswersFromTheBusinessRecords) {
  auto price = ask("¿Cuánto cuesta el Queso panela?", crypto::uuid4());
  ASSERT_EQ(price.status, 200);
  EXPECT_EQ(price.body["data"]["route"], "BUSINESS_DATA");
  EXPECT_NE(price.body["data"]["answer"].get<std::string>().find("$140.00"), std::string::npos) << price.body.dump();
  auto unknown = ask("¿Cuánto cuesta el unicornio dorado?", crypto::uuid4());
  EXPECT_NE(unknown.body["data"]["answer"].get<std::string>().find("No encontré ese producto"), std::string::npos);
  auto cash = ask("¿Hay alguna caja abierta?", crypto::uuid4());
  EXPECT_NE(cash.body["data"]["answer"].get<std::string>().find("caja"), std::string::npos);
  auto low = ask("¿Qué productos tienen poco stock?", crypto::uuid4());
  EXPECT_EQ(low.body["data"]["route"], "BUSINESS_DATA");
  runSql(sb(), "UPDATE stock SET quantity = 20000 WHERE variant_id = '" + variantOf("Queso panela") + "'");
  std::string lowAnswer = ask("¿Qué productos tienen poco stock?", crypto::uuid4()).body["data"]["answer"];
  EXPECT_NE(lowAnswer.find("- Queso panela: 2 en Bodega Centro"), std::string::npos) << lowAnswer;
  auto sales = ask("¿Cómo consulto mis ventas?", crypto::uuid4());
  EXPECT_NE(sales.body["data"]["answer"].get<std::string>().find("**Estadísticas**"), std::string::npos);
  auto import = ask("Quiero importar productos de otro sistema.", crypto::uuid4());
  EXPECT_EQ(import.body["data"]["action"], "import");
  EXPECT_EQ(import.body["data"]["route"], "MIGRATION");
}

TEST_F(HelpApi, ADraftBecomesAProductFoundAtTheCounter) {
  auto asked = ask("Crea un producto Termo acero 1 L a $320 con colores negro y verde, existencia 2", crypto::uuid4());
  ASSERT_EQ(asked.status, 200) << asked.body.dump();
  json draft = asked.body["data"]["draft"];
  EXPECT_EQ(draft["name"], "Termo acero 1 L");
  EXPECT_EQ(draft["price"], "320.0000");
  EXPECT_EQ(draft["quantityPerVariant"], "2.0000");
  EXPECT_GT(draft["expiresAt"].get<std::int64_t>(), 0);

  std::string confirm = orgPath("/help/product-drafts/confirm");
  json body = {{"confirmationToken", draft["confirmationToken"]}};
  EXPECT_EQ(sb().request("POST", confirm, body, owner()).status, 422);
  body["warehouseId"] = kBodegaCentro;
  auto made = sb().request("POST", confirm, body, owner());
  ASSERT_EQ(made.status, 201) << made.body.dump();
  EXPECT_EQ(made.body["data"]["name"], "Termo acero 1 L");
  auto replay = sb().request("POST", confirm, body, owner());
  ASSERT_EQ(replay.status, 200);
  EXPECT_EQ(replay.body["data"]["id"], made.body["data"]["id"]);

  auto found = sb().request("GET", orgPath("/pos/lookup?branchId=" + kCentro + "&query=" + urlEncode("termo acero")),
                            std::nullopt, owner());
  ASSERT_EQ(found.status, 200) << found.body.dump();
  EXPECT_EQ(found.body["data"].size(), 2u) << found.body.dump();

  auto other = ask("Crea un producto Vela aromática a $90", crypto::uuid4());
  std::string token = other.body["data"]["draft"]["confirmationToken"];
  runSql(sb(), "UPDATE help_product_drafts SET expires_at = 1 WHERE token = '" + token + "'");
  auto expired = sb().request("POST", confirm, json{{"confirmationToken", token}}, owner());
  EXPECT_EQ(expired.status, 410);
  EXPECT_EQ(expired.body["message"], "Esta propuesta venció. Pide una nueva para continuar.");
}

TEST_F(HelpApi, TheSwitchAnswersNotConfigured) {
  ASSERT_EQ(sb().request("PUT", "/__sandbox/assistant", json{{"configured", false}}).status, 200);
  auto off = ask("¿Cómo abro la caja?", crypto::uuid4());
  EXPECT_EQ(off.status, 503);
  EXPECT_EQ(off.body["error"], "ai_not_configured");
  ASSERT_EQ(sb().request("PUT", "/__sandbox/assistant", json{{"configured", true}}).status, 200);
  EXPECT_EQ(ask("¿Cómo abro la caja?", crypto::uuid4()).status, 200);
}

TEST_F(HelpApi, SupportTicketsAreCheckedAndListed) {
  std::string path = orgPath("/support");
  auto shortSubject = sb().request(
      "POST", path, json{{"subject", "ab"}, {"category", "technical"}, {"message", "No imprime el ticket."}}, owner());
  EXPECT_EQ(shortSubject.status / 100, 4);
  auto badCategory = sb().request(
      "POST", path, json{{"subject", "Impresora"}, {"category", "urgent"}, {"message", "No imprime el ticket."}},
      owner());
  EXPECT_EQ(badCategory.status / 100, 4);
  auto made = sb().request(
      "POST", path, json{{"subject", "Impresora"}, {"category", "technical"}, {"message", "No imprime el ticket."}},
      owner());
  ASSERT_EQ(made.status, 201) << made.body.dump();
  auto list = sb().request("GET", path, std::nullopt, owner());
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["data"].size(), 1u);
  EXPECT_EQ(list.body["data"][0]["subject"], "Impresora");
  EXPECT_EQ(list.body["data"][0]["status"], "open");
}

}  // namespace
}  // namespace veskar::testing
