// The payment body taken by purchases and customer credit: what it accepts, and the first
// fault it answers for what it does not.
#include "domain/payment_body.h"

#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

using api::json;

// Starts from a card payment that is accepted as it stands and lays the changes over it, so a case
// differs from a good body just by what it lists. A key the body lacks is added, which is how the
// unknown "tip" gets in.
json paymentBody(json changes) {
  json body = {{"operationId", "11111111-1111-4111-8111-111111111111"},
               {"branchId", "22222222-2222-4222-8222-222222222222"},
               {"method", "card"},
               {"amount", "150.5"}};
  for (auto& [key, value] : changes.items()) {
    // Null means "leave the field out": {"operationId", nullptr} gives a body without that key. A
    // literal null therefore cannot be sent through this helper.
    if (value.is_null())
      body.erase(key);
    else
      body[key] = value;
  }
  return body;
}

TEST(PaymentBody, ReadsTheFieldsAndRefusesTheFirstFault) {
  struct Case {
    const char* what;
    json changes;
    // Null expects the field's own wording for a zero amount; a sentence given here is expected to
    // take its place.
    const char* nonPositive;
    int status;        // 0 when the body is read
    const char* text;  // a part of the refusal's message
  };
  const Case cases[] = {
      {"card payment", json::object(), nullptr, 0, ""},
      {"cash with register, reference and note",
       {{"method", "cash"},
        {"registerId", "33333333-3333-4333-8333-333333333333"},
        {"reference", "R-1"},
        {"note", "abono"}},
       nullptr,
       0,
       ""},
      {"unknown field", {{"tip", "1"}}, nullptr, 400, "tip"},
      {"unknown method", {{"method", "customer_credit"}}, nullptr, 400, "method"},
      {"amount as a number", {{"amount", 10}}, nullptr, 400, "amount"},
      {"zero amount, field rule", {{"amount", "0"}}, nullptr, 400, "debe ser mayor que cero"},
      {"zero amount, route's sentence",
       {{"amount", "0"}},
       "El abono debe ser mayor que cero.",
       400,
       "El abono debe ser mayor que cero."},
      // The amount is checked before the reference, whichever rule refuses it.
      {"zero amount and long reference",
       {{"amount", "0"}, {"reference", std::string(201, 'x')}},
       "El abono debe ser mayor que cero.",
       400,
       "El abono"},
      {"reference too long", {{"reference", std::string(201, 'x')}}, nullptr, 400, "reference"},
      {"empty note", {{"note", ""}}, nullptr, 400, "note"},
      {"no operation id", {{"operationId", nullptr}}, nullptr, 400, "operationId"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      domain::PaymentBody p = domain::readPaymentBody(paymentBody(c.changes), c.nonPositive);
      // A case that should be refused but is read arrives here with its 400 and fails.
      EXPECT_EQ(c.status, 0);
      EXPECT_EQ(p.branchId, "22222222-2222-4222-8222-222222222222");
      // Amounts are held in ten-thousandths: "150.5" becomes 150.5 × 10000 = 1505000.
      EXPECT_EQ(p.amount, 1505000);
      // Of the two accepted cases, cash carries register, reference and note, and card carries
      // none of them.
      EXPECT_EQ(p.registerId.has_value(), p.method == "cash");
      EXPECT_EQ(p.reference.has_value(), p.note.has_value());
    } catch (const api::ApiError& e) {
      // A case that should be read has status 0, so a refusal of it fails here.
      EXPECT_EQ(e.status, c.status) << e.message;
      EXPECT_NE(e.message.find(c.text), std::string::npos) << e.message;
    }
  }
}

}  // namespace
}  // namespace veskar::testing
