// The one result type of the host: a text is a value unless it is named a
// Failure, so an answer can never turn into a rejection by accident (or the
// other way round), and values that can only move still move through.
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "common/json.h"

namespace {

using veskar::Failure;
using veskar::Json;
using veskar::Result;

static_assert(!std::is_convertible_v<std::string, Failure>);
static_assert(!std::is_convertible_v<const char*, Failure>);

TEST(Result, ATextIsAValueUnlessNamedAFailure) {
  const Result<Json> answer = std::string("Sin conexión");
  const Result<Json> refusal = Failure("Sin conexión");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value(), Json("Sin conexión"));
  ASSERT_FALSE(refusal.ok());
  EXPECT_EQ(refusal.error(), "Sin conexión");
}

TEST(Result, CarriesAValueThatCanOnlyMove) {
  Result<std::unique_ptr<int>> held = std::make_unique<int>(7);
  ASSERT_TRUE(held.ok());
  const std::unique_ptr<int> taken = std::move(held).value();
  EXPECT_EQ(*taken, 7);
}

}  // namespace
