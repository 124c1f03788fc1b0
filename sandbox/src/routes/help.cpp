// The assistant without a language model: questions are answered from the built-in guides and,
// for a few question shapes, from the business's own records; "crea un producto …" requests
// become drafts that a person confirms. Questions are kept once per client message id, so a
// resent question gets its first answer. Also the support tickets of the help screen.
#include "app/app.h"
#include "domain/catalog.h"
#include "domain/import_text.h"
#include "domain/product_write.h"
#include "domain/stock_ledger.h"
#include "help/business_answers.h"
#include "help/guides.h"
#include "help/product_request.h"
#include "routes/routes.h"
#include "util/clock.h"
#include "util/crypto.h"

namespace veskar::routes {

using api::json;
using http::Access;

namespace {

// Fifteen minutes, or 900,000 milliseconds, in the same unit as clock::nowMillis(), which it is
// added to and later compared with.
constexpr std::int64_t kDraftLifetimeMillis = 15 * 60 * 1000;
constexpr std::int64_t kConversationsPage = 20;
constexpr std::int64_t kMessagesPage = 30;
// The presence of this settings row is what switches the assistant off; its value is not looked
// at.
constexpr const char* kDisabledKey = "assistant:disabled";

// Only ask calls this, so earlier conversations stay readable and drafts can still be confirmed
// while the assistant is off.
void requireConfigured(api::Ctx& c) {
  auto st = c.db.prepare("SELECT 1 FROM settings WHERE key = ?");
  st.bindAll(std::string(kDisabledKey));
  if (st.step()) api::fail(503, "ai_not_configured", "VESKAR AI aún no está configurado en este entorno.");
}

// At most `limit` characters (not bytes) of a text, for conversation titles.
std::string firstChars(const std::string& text, std::size_t limit) {
  // A text within the limit comes back unchanged, without the ellipsis. ask and createTicket use
  // that as a length test by comparing the result with the input.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8 the bytes of the form 10xxxxxx continue a character, so only the others are
    // counted. The cut falls where the first excess character begins, never inside one: "ñandú"
    // with limit 3 becomes "ñan…".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars > limit) return text.substr(0, i) + "…";
  }
  return text;
}

json sourceOf(const help::Guide& g) { return {{"id", g.id}, {"section", g.section}, {"title", g.title}}; }

// Returns null for an unknown id, which callers must check. The pointer refers into the list given
// by help::guides() and is valid only as long as that list.
const help::Guide* guideById(const std::string& id) {
  for (const auto& g : help::guides())
    if (g.id == id) return &g;
  return nullptr;
}

// Takes text already passed through foldKey, so the words here must be written in that form.
// "importar productos" counts as a request, while "como importar productos" is a question and goes
// on to the records and guides.
bool asksForImport(const std::string& folded) {
  bool verb = folded.find("importar") != std::string::npos || folded.find("migrar") != std::string::npos;
  return verb && folded.find("como ") == std::string::npos &&
         (folded.find("producto") != std::string::npos || folded.find("otro sistema") != std::string::npos);
}

// Dereferences the price, so the caller must have checked that there is one. The same JSON is sent
// to the user and stored as the draft; amounts are text and expiresAt is in milliseconds.
json draftJson(const help::ProductRequest& r, const std::string& token, std::int64_t expiresAt) {
  return {{"name", r.name},
          {"price", dec::format(*r.price)},
          {"taxRate", r.taxRate},
          {"taxIncluded", r.taxIncluded},
          {"category", api::toJsonOrNull(r.category)},
          {"colors", r.colors},
          {"sizes", r.sizes},
          {"quantityPerVariant", r.quantityPerVariant ? json(dec::format(*r.quantityPerVariant)) : json(nullptr)},
          {"confirmationToken", token},
          {"expiresAt", expiresAt}};
}

// What the assistant answers to one question (the reply members besides conversationId).
json compose(api::Ctx& c, const std::string& branchId, const std::string& question) {
  // The kinds of answer are tried in a fixed order and the first that fits wins: a product draft,
  // an import, the business's records, then the guides. Moving a step changes which answer an
  // ambiguous question gets.
  std::string folded = domain::importing::foldKey(question);
  // Both outcomes of this branch return. A product request without a readable name or price is
  // answered by asking for them and does not fall through to the guides.
  if (help::asksForProduct(question)) {
    auto request = help::readProductRequest(question);
    if (request && request->price) {
      // Twenty-four random bytes become 48 hex characters, within the 200 that confirmDraft
      // accepts. The token is also the key by which the draft is found again.
      std::string token = crypto::hex(crypto::randomBytes(24));
      std::int64_t expiresAt = clock::nowMillis() + kDraftLifetimeMillis;
      json draft = draftJson(*request, token, expiresAt);
      // The draft is stored just as it is shown, so confirming needs only the token and creates
      // what the user saw. The final NULL is the product id, filled in by confirmDraft.
      c.db.run("INSERT INTO help_product_drafts VALUES(?,?,?,?,?,?,NULL)", token, c.orgId(), c.me().id, branchId,
               draft.dump(), expiresAt);
      return {{"route", "PRODUCT_DRAFT"},
              {"answer", "Preparé el borrador de **" + request->name +
                             "**. Revisa los datos y pulsa **Crear producto** para guardarlo; nada se crea antes."},
              {"sources", json::array()},
              {"draft", draft}};
    }
    return {{"route", "PRODUCT_DRAFT"},
            {"answer",
             "Para preparar el producto necesito su nombre y su precio, por ejemplo: «Crea un producto Gorra azul a "
             "$150»."},
            {"sources", json::array()}};
  }
  if (asksForImport(folded)) {
    json sources = json::array();
    // If the guide is missing the answer still stands, only without a source.
    if (const auto* g = guideById("import-export")) sources.push_back(sourceOf(*g));
    return {{"route", "MIGRATION"},
            {"answer",
             "Puedo ayudarte a migrar tus productos. Adjunta el archivo XLSX, XLS, CSV o TSV de tu otro sistema en "
             "**Importar productos**; revisarás las columnas y las filas antes de confirmar."},
            {"sources", sources},
            {"action", "import"}};
  }
  auto org = c.db.prepare("SELECT timezone FROM organizations WHERE id = ?");
  org.bindAll(c.orgId());
  // The time zone goes along to the records lookup; the fixed zone is used when the organization's
  // row is not found.
  std::string zone = org.step() ? org.text(0) : "America/Mexico_City";
  // Tried before the guides, so a question that the records can answer gets the figures and no
  // guide text.
  if (auto facts = help::answerFromRecords(c.db, {c.orgId(), branchId, zone}, question))
    return {{"route", "BUSINESS_DATA"}, {"answer", *facts}, {"sources", json::array()}};
  auto matches = help::retrieve(question);
  if (matches.empty())
    return {{"route", "GENERAL"},
            {"answer",
             "No encontré una guía ni un dato de tu negocio que responda eso. Prueba con otras palabras, por "
             "ejemplo «¿Cómo abro la caja?», o busca en **Ayuda**."},
            {"sources", json::array()}};
  json sources = json::array();
  // Every match is listed as a source, but only the first supplies the answer text, so the order
  // given by retrieve decides what the user reads.
  for (const auto& m : matches) sources.push_back(sourceOf(*m.guide));
  return {{"route", "GENERAL"}, {"answer", help::answerFrom(*matches.front().guide)}, {"sources", sources}};
}

// 404 unless the conversation is this user's in this branch.
void requireConversation(api::Ctx& c, const std::string& id, const std::string& branchId) {
  auto st =
      c.db.prepare("SELECT 1 FROM help_conversations WHERE id = ? AND org_id = ? AND branch_id = ? AND user_id = ?");
  st.bindAll(id, c.orgId(), branchId, c.me().id);
  if (!st.step()) api::notFound("Esta conversación ya no está disponible.");
}

// Checks the input, looks for an earlier answer to the same message, and only then finds or opens
// the conversation, composes the reply and stores both sides. All writes share one transaction.
api::Reply ask(api::Ctx& c) {
  json body = c.body();
  api::Fields f(body);
  f.strict({"question", "history", "branchId", "clientMessageId", "conversationId"});
  std::string question = domain::importing::collapse(f.str("question", 1, 2000));
  // Checked again because the length rule above saw the raw text, and collapsing can leave nothing
  // of it.
  if (question.empty()) api::invalid("question", "es obligatorio");
  // The 500 limit counts characters of the collapsed question, whereas the 2000 above applies to
  // the text as sent.
  if (firstChars(question, 500) != question) api::invalid("question", "máximo 500 caracteres");
  // The history is checked for shape and then discarded; the answer depends on the question alone.
  if (f.present("history")) (void)f.array("history", 0, 50);
  std::string branchId = f.uuid("branchId");
  c.requireBranch(branchId);
  // Without a client id a new one is made up, so such a question cannot be recognised when it is
  // resent.
  std::string clientMessageId = f.has("clientMessageId") ? f.uuid("clientMessageId") : crypto::uuid4();
  auto conversationId = f.optUuid("conversationId");
  requireConfigured(c);

  db::Transaction tx(c.db, true);
  // The same question resent (its reply was lost): answer what was answered the first time.
  auto seen = c.db.prepare(
      "SELECT m.reply FROM help_asked a JOIN help_messages m ON m.conversation_id = a.conversation_id AND "
      "m.client_message_id = a.client_message_id WHERE a.org_id = ? AND a.user_id = ? AND a.client_message_id = ?");
  // The lookup includes the organization and user, so the same message id from someone else does
  // not match.
  seen.bindAll(c.orgId(), c.me().id, clientMessageId);
  // The stored reply carries its conversationId, so a client that lost the first response also
  // learns which conversation was opened. Nothing has been written yet, so there is nothing to
  // commit.
  if (seen.step()) return api::ok({{"data", json::parse(seen.text(0))}});

  std::string now = clock::nowIso();
  if (conversationId) {
    // A conversation id from the client is accepted only if it belongs to this user and branch;
    // otherwise the question is not stored.
    requireConversation(c, *conversationId, branchId);
  } else {
    conversationId = crypto::uuid4();
    c.db.run(
        "INSERT INTO help_conversations(id, org_id, branch_id, user_id, title, created_at, updated_at) "
        "VALUES(?,?,?,?,?,?,?)",
        *conversationId, c.orgId(), branchId, c.me().id, firstChars(question, 60), now, now);
  }
  // compose may insert a product draft. Running it inside this transaction keeps the draft and the
  // messages that mention it together.
  json reply = compose(c, branchId, question);
  reply["conversationId"] = *conversationId;
  // This reduced form is what conversation() returns later. For a draft it holds only the name and
  // expiry, so the confirmation token does not reappear in the history.
  json display = {{"route", reply["route"]}, {"sources", reply["sources"]}};
  if (reply.contains("draft"))
    display["proposal"] = {{"name", reply["draft"]["name"]}, {"expiresAt", reply["draft"]["expiresAt"]}};
  // The full reply is kept on the user's message, next to the client message id, because that is
  // the row the resend lookup above joins to.
  c.db.run(
      "INSERT INTO help_messages(id, conversation_id, role, content, client_message_id, status, reply, "
      "created_at) VALUES(?,?,'user',?,?,'answered',?,?)",
      crypto::uuid4(), *conversationId, question, clientMessageId, reply.dump(), now);
  // Inserted after the question. Both rows have the same created_at, and conversation() orders by
  // seq, so the insertion order is what puts the answer below its question.
  c.db.run(
      "INSERT INTO help_messages(id, conversation_id, role, content, status, display_data, created_at) "
      "VALUES(?,?,'assistant',?,'answered',?,?)",
      crypto::uuid4(), *conversationId, reply["answer"].get<std::string>(), display.dump(), now);
  // Without this row the lookup at the start finds no match, and a resent question would be
  // answered and stored a second time.
  c.db.run("INSERT INTO help_asked VALUES(?,?,?,?)", c.orgId(), c.me().id, clientMessageId, *conversationId);
  c.db.run("UPDATE help_conversations SET updated_at = ? WHERE id = ?", now, *conversationId);
  tx.commit();
  return api::ok({{"data", reply}});
}

std::string branchQuery(api::Ctx& c) {
  auto branchId = c.query("branchId");
  if (!branchId || !crypto::isUuid(*branchId)) api::invalid("branchId", "se esperaba un identificador");
  c.requireBranch(*branchId);
  return *branchId;
}

api::Reply conversations(api::Ctx& c) {
  std::string branchId = branchQuery(c);
  std::int64_t offset = api::decodeCursor(c.query("cursor"));
  // The list covers the last 365 days. The LL suffix matters: the product is 31,536,000,000,
  // beyond the range of a 32-bit int.
  std::string since = clock::isoFromMillis(clock::nowMillis() - 365LL * 24 * 3600 * 1000);
  auto st = c.db.prepare(
      "SELECT id, title, updated_at FROM help_conversations WHERE org_id = ? AND branch_id = ? AND user_id = ? AND "
      "updated_at >= ? ORDER BY updated_at DESC, seq DESC LIMIT ? OFFSET ?");
  st.bindAll(c.orgId(), branchId, c.me().id, since, kConversationsPage + 1, offset);
  json list = json::array();
  while (st.step()) list.push_back({{"id", st.text(0)}, {"title", st.text(1)}, {"updatedAt", st.text(2)}});
  json next = nullptr;
  // The query asked for 21 rows. A 21st proves there is another page, so it is removed and the
  // cursor moves on by 20; exactly 20 rows mean this page is the last.
  if (static_cast<std::int64_t>(list.size()) > kConversationsPage) {
    list.erase(list.end() - 1);
    next = api::encodeCursor(offset + kConversationsPage);
  }
  return api::ok({{"data", {{"conversations", list}, {"nextCursor", next}}}});
}

// Newest messages first by page, each page in the order they were written; `before` is the
// cursor of the oldest message already shown.
api::Reply conversation(api::Ctx& c) {
  std::string branchId = branchQuery(c);
  std::string id = c.param("conversationId");
  requireConversation(c, id, branchId);
  auto before = c.query("before");
  // Without a cursor the bound is the largest 64-bit value, so reading starts at the newest
  // message.
  std::int64_t beforeSeq = before ? api::decodeCursor(before) : INT64_MAX;
  auto st = c.db.prepare(
      "SELECT seq, role, content, client_message_id, status, display_data FROM help_messages WHERE "
      "conversation_id = ? AND seq < ? ORDER BY seq DESC LIMIT ?");
  st.bindAll(id, beforeSeq, kMessagesPage + 1);
  json messages = json::array();
  std::int64_t oldest = 0;
  while (st.step()) {
    if (static_cast<std::int64_t>(messages.size()) == kMessagesPage) break;
    json m = {{"role", st.text(1)}, {"content", st.text(2)}, {"status", st.text(4)}};
    if (!st.isNull(3)) m["clientMessageId"] = st.text(3);
    if (!st.isNull(5)) m["displayData"] = json::parse(st.text(5));
    // Rows arrive newest first, and inserting each at the front turns the page into reading order.
    // The last row handled is therefore the oldest and supplies the next cursor.
    messages.insert(messages.begin(), m);
    oldest = st.i64(0);
  }
  bool more = false;
  // Zero means that no message was read, so there is nothing older to look for. If a page holds
  // seq 71 to 100, the cursor is 71 and the next page takes those below it.
  if (oldest > 0) {
    auto older = c.db.prepare("SELECT 1 FROM help_messages WHERE conversation_id = ? AND seq < ? LIMIT 1");
    older.bindAll(id, oldest);
    more = older.step();
  }
  return api::ok({{"data",
                   {{"conversation", {{"id", id}}},
                    {"messages", messages},
                    {"nextCursor", more ? json(api::encodeCursor(oldest)) : json(nullptr)}}}});
}

// Reuses an active category whose folded name matches and creates one otherwise. Names are folded
// here and not in SQL, so both sides follow the same rule. An inactive category with that name is
// not reused.
std::string categoryFor(api::Ctx& c, const std::string& name) {
  std::string key = domain::importing::foldKey(name);
  auto st = c.db.prepare("SELECT id, name FROM categories WHERE org_id = ? AND status = 'active'");
  st.bindAll(c.orgId());
  while (st.step())
    if (domain::importing::foldKey(st.text(1)) == key) return st.text(0);
  std::string id = crypto::uuid4();
  // The new category goes to the end of the order: one above the highest sort_order, or 1 when the
  // organization has none.
  c.db.run(
      "INSERT INTO categories(id, org_id, name, parent_id, status, sort_order) VALUES(?,?,?,NULL,'active',"
      "(SELECT COALESCE(MAX(sort_order), 0) + 1 FROM categories WHERE org_id = ?))",
      id, c.orgId(), domain::importing::collapse(name), c.orgId());
  return id;
}

// The product write body for a draft: a simple product, or one variant per color and size.
json productBody(api::Ctx& c, const json& draft) {
  // Drafts do not name a unit, so the first active one by position is used.
  auto unit = c.db.prepare("SELECT id FROM units WHERE org_id = ? AND status = 'active' ORDER BY position LIMIT 1");
  unit.bindAll(c.orgId());
  if (!unit.step()) api::fail(409, "conflict", "El negocio no tiene unidades para crear productos.");
  // The default list comes first; if none is marked as default, the lowest position is taken. The
  // draft's price goes into this one list only.
  auto list = c.db.prepare(
      "SELECT id FROM price_lists WHERE org_id = ? AND status = 'active' ORDER BY is_default DESC, position LIMIT 1");
  list.bindAll(c.orgId());
  if (!list.step()) api::fail(409, "conflict", "El negocio no tiene lista de precios.");
  json prices = json::array({{{"priceListId", list.text(0)}, {"amount", draft["price"]}}});
  // The rate is compared as text, so only a zero written with exactly four decimals counts as
  // exempt; "0.1600" is taxable.
  std::string rate = draft["taxRate"];
  json body = {{"name", draft["name"]},
               {"unitId", unit.text(0)},
               {"taxTreatment", rate == "0.0000" ? "exempt" : "taxable"},
               {"taxRate", rate},
               {"taxIncluded", draft["taxIncluded"]}};
  if (draft["category"].is_string()) body["categoryId"] = categoryFor(c, draft["category"]);
  // A vector keeps Color ahead of Talla. The values of each variant are built in this same order
  // and have to line up with the options.
  std::vector<std::pair<std::string, std::vector<std::string>>> options;
  if (!draft["colors"].empty()) options.push_back({"Color", draft["colors"].get<std::vector<std::string>>()});
  if (!draft["sizes"].empty()) options.push_back({"Talla", draft["sizes"].get<std::vector<std::string>>()});
  if (options.empty()) {
    body["productType"] = "simple";
    body["prices"] = prices;
    return body;
  }
  body["productType"] = "variant";
  body["options"] = json::array();
  for (const auto& [name, values] : options) body["options"].push_back({{"name", name}, {"values", values}});
  // Starts with one empty combination, because starting with none would leave nothing to extend.
  // Rojo and Azul give two; sizes S and M then make four: Rojo S, Rojo M, Azul S, Azul M.
  std::vector<std::vector<std::string>> combos{{}};
  for (const auto& [name, values] : options) {
    std::vector<std::vector<std::string>> grown;
    for (const auto& combo : combos)
      for (const auto& v : values) {
        auto next = combo;
        next.push_back(v);
        grown.push_back(next);
      }
    combos = grown;
  }
  body["variants"] = json::array();
  for (const auto& combo : combos) body["variants"].push_back({{"values", combo}, {"prices", prices}});
  return body;
}

// Turns a stored draft into a product. The product, any new category, the opening stock and the
// mark on the draft are committed together, so a failure leaves the draft open for another try.
api::Reply confirmDraft(api::Ctx& c) {
  c.require("products.manage");
  json body = c.body();
  api::Fields f(body);
  f.strict({"confirmationToken", "warehouseId"});
  std::string token = f.str("confirmationToken", 1, 200);
  auto warehouseId = f.optUuid("warehouseId");
  db::Transaction tx(c.db, true);
  auto st = c.db.prepare(
      "SELECT draft, expires_at, product_id FROM help_product_drafts WHERE token = ? AND org_id = ? AND user_id = ?");
  st.bindAll(token, c.orgId(), c.me().id);
  if (!st.step()) api::notFound("No encontramos esa propuesta de producto.");
  json draft = json::parse(st.text(0));
  // Confirming twice (a lost reply) answers the product made the first time.
  if (!st.isNull(2)) return api::ok({{"data", domain::productJson(c.db, c.orgId(), st.text(2))}});
  // Comes after the return for drafts already confirmed, so a late repeat still gets its product.
  // The moment of expiry itself already counts as expired.
  if (st.i64(1) <= clock::nowMillis())
    api::fail(410, "draft_expired", "Esta propuesta venció. Pide una nueva para continuar.");
  std::optional<dec::Fixed> quantity;
  if (draft["quantityPerVariant"].is_string()) quantity = dec::parse(draft["quantityPerVariant"].get<std::string>());
  // A missing quantity and a quantity of zero both mean no opening stock, and then no warehouse is
  // needed.
  bool stocked = quantity && *quantity > 0;
  if (stocked) {
    // The warehouse must be active, belong to the organization and lie in a branch the user may
    // use. This is settled before the product is written.
    if (!warehouseId) api::fail(422, "validation_error", "Selecciona el almacén para la existencia.");
    auto w = c.db.prepare("SELECT branch_id FROM warehouses WHERE id = ? AND org_id = ? AND status = 'active'");
    w.bindAll(*warehouseId, c.orgId());
    if (!w.step()) api::notFound("No encontramos el almacén.");
    c.requireBranch(w.text(0));
  }
  auto in = domain::products::parse(productBody(c, draft));
  domain::products::checkAgainst(c.db, c.orgId(), in, std::nullopt);
  std::string productId = domain::products::write(c.db, c.orgId(), in, std::nullopt);
  if (stocked) {
    // write returns only the product id, so the variants are read back. Each one receives the full
    // quantity: 5 per variant over four variants posts 20 units.
    auto variants = c.db.prepare("SELECT id FROM variants WHERE product_id = ? ORDER BY position");
    variants.bindAll(productId);
    std::string now = clock::nowIso();
    while (variants.step())
      domain::postManual(
          c.db, {c.orgId(), *warehouseId, variants.text(0), *quantity, "opening", "opening", crypto::uuid4(),
                 std::string("Existencia inicial del borrador de VESKAR AI"), c.me().id, c.me().displayName, now});
  }
  // A product id on the draft marks it as used; the next confirmation with this token finds it and
  // creates nothing.
  c.db.run("UPDATE help_product_drafts SET product_id = ? WHERE token = ?", productId, token);
  json out = domain::productJson(c.db, c.orgId(), productId);
  tx.commit();
  return api::created({{"data", out}});
}

// Reads columns by position, so the SELECTs in tickets and createTicket must list them in the same
// order.
json ticketJson(db::Stmt& st) {
  return {{"id", st.text(0)},
          {"subject", st.text(1)},
          {"category", st.text(2)},
          {"status", st.text(3)},
          {"resolution", api::toJsonOrNull(st.optText(4))},
          {"createdAt", st.text(5)}};
}

// Shows the user's own tickets only, newest first. There is no cursor, so tickets beyond the
// latest 100 are not returned.
api::Reply tickets(api::Ctx& c) {
  auto st = c.db.prepare(
      "SELECT id, subject, category, status, resolution, created_at FROM support_tickets WHERE org_id = ? AND "
      "user_id = ? ORDER BY seq DESC LIMIT 100");
  st.bindAll(c.orgId(), c.me().id);
  json list = json::array();
  while (st.step()) list.push_back(ticketJson(st));
  return api::ok({{"data", list}});
}

api::Reply createTicket(api::Ctx& c) {
  json body = c.body();
  api::Fields f(body);
  f.strict({"subject", "category", "message"});
  std::string subject = domain::importing::collapse(f.str("subject", 1, 180));
  // The text equals its first two characters only when it has no more than two, so this enforces
  // three after collapsing. Counting characters means "ñu" is refused although it takes three
  // bytes.
  if (firstChars(subject, 2) == subject) api::invalid("subject", "mínimo 3 caracteres");
  std::string category = f.oneOf("category", {"technical", "question", "billing_future", "suggestion", "other"});
  std::string message = f.str("message", 10, 5000);
  std::string id = crypto::uuid4(), now = clock::nowIso();
  c.db.run(
      "INSERT INTO support_tickets(id, org_id, user_id, subject, category, message, status, resolution, "
      "created_at) VALUES(?,?,?,?,?,?,'open',NULL,?)",
      id, c.orgId(), c.me().id, subject, category, message, now);
  // The ticket is read back so that the reply goes through the same mapping as the list.
  auto st =
      c.db.prepare("SELECT id, subject, category, status, resolution, created_at FROM support_tickets WHERE id = ?");
  st.bindAll(id);
  st.step();
  return api::created({{"data", ticketJson(st)}});
}

}  // namespace

void help(http::Router& r, App& app) {
  r.add("POST", route("/help/ask"), Access::Org, ask);
  r.add("GET", route("/help/conversations"), Access::Org, conversations);
  r.add("GET", route("/help/conversations/:conversationId"), Access::Org, conversation);
  r.add("POST", route("/help/product-drafts/confirm"), Access::Org, confirmDraft);
  r.add("GET", route("/support"), Access::Org, tickets);
  r.add("POST", route("/support"), Access::Org, createTicket);
  // Routes below this line exist only when the faults option is on, so ordinary routes have to be
  // registered above it.
  if (!app.options().faults) return;
  // Tests turn the assistant off to see the "not configured" path.
  r.add("PUT", "/__sandbox/assistant", Access::Public, [](api::Ctx& c) {
    json body = c.body();
    api::Fields f(body);
    f.strict({"configured"});
    // Configured means that the row is absent. Both statements can be repeated without changing
    // the result.
    if (f.boolean("configured"))
      c.db.run("DELETE FROM settings WHERE key = ?", std::string(kDisabledKey));
    else
      c.db.run("INSERT OR REPLACE INTO settings VALUES(?, '1')", std::string(kDisabledKey));
    return api::ok({{"configured", f.boolean("configured")}});
  });
}

}  // namespace veskar::routes
