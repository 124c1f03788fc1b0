// One message from the page, checked on its raw text before it is parsed: a
// message of exactly the size or nesting limit passes, one byte or one level
// more is refused with one text, however deep it goes.
#include "bridge/bridge_message.h"

#include <gtest/gtest.h>

#include <string>

using veskar::BridgeLimits;
using veskar::decodeBridgeMessage;
using veskar::Json;

namespace {

// {"cmd":"x","args":{"data":"…"}} exactly `bytes` long.
std::string messageOfSize(std::size_t bytes) {
  const std::string head = R"({"cmd":"x","args":{"data":")";
  const std::string tail = R"("}})";
  return head + std::string(bytes - head.size() - tail.size(), 'a') + tail;
}

// The message, its args and arrays inside them, `levels` deep in all.
std::string messageOfDepth(std::size_t levels) {
  const std::size_t arrays = levels - 2;
  return R"({"cmd":"x","args":{"v":)" + std::string(arrays, '[') + "1" + std::string(arrays, ']') + "}}";
}

TEST(BridgeMessage, RefusesOneByteOverTheSizeLimit) {
  const BridgeLimits limits;
  auto fits = decodeBridgeMessage(messageOfSize(limits.maxBytes));
  ASSERT_TRUE(fits.ok()) << fits.error();
  EXPECT_EQ(fits.value().name, "x");
  auto over = decodeBridgeMessage(messageOfSize(limits.maxBytes + 1));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "mensaje del puente demasiado grande: más de 33554432 bytes");
}

TEST(BridgeMessage, RefusesOneLevelOverTheDepthLimitWithoutRecursing) {
  const BridgeLimits limits;
  auto fits = decodeBridgeMessage(messageOfDepth(limits.maxDepth));
  ASSERT_TRUE(fits.ok()) << fits.error();
  EXPECT_EQ(fits.value().name, "x");
  for (std::size_t levels : {limits.maxDepth + 1, std::size_t{1'000'000}}) {
    auto over = decodeBridgeMessage(messageOfDepth(levels));
    ASSERT_FALSE(over.ok()) << levels;
    EXPECT_EQ(over.error(), "mensaje del puente demasiado anidado: más de 160 niveles");
  }
}

TEST(BridgeMessage, CountsOnlyBracketsOutsideStrings) {
  const BridgeLimits tight{.maxBytes = 1000, .maxDepth = 3};
  for (const char* text :
       {R"({"cmd":"x","args":{"v":["[[[[{{{{"]}})", R"({"cmd":"x","args":{"v":["\"[[[[", "\\"]}})"}) {
    auto decoded = decodeBridgeMessage(text, tight);
    EXPECT_TRUE(decoded.ok()) << text << ": " << decoded.error();
  }
  // After an escaped backslash the quote ends the string; the brackets count.
  auto deep = decodeBridgeMessage(R"({"cmd":"x","args":{"v":["\\",[[1]]]}})", tight);
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), "mensaje del puente demasiado anidado: más de 3 niveles");
}

TEST(BridgeMessage, ReadsTheCommandAndItsArguments) {
  auto full = decodeBridgeMessage(R"({"cmd":"secure_session_set","args":{"token":"t"}})");
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full.value().name, "secure_session_set");
  EXPECT_EQ(full.value().args, Json({{"token", "t"}}));
  auto bare = decodeBridgeMessage(R"({"cmd":"offline_initialize"})");
  ASSERT_TRUE(bare.ok()) << bare.error();
  EXPECT_EQ(bare.value().args, Json::object());
  auto none = decodeBridgeMessage(R"({"cmd":"offline_initialize","args":null})");
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none.value().args.is_null());
  for (const char* text : {"", "{", "[]", R"({"args":{}})", R"({"cmd":7})", R"({"cmd":"x"} trailing)"}) {
    auto refused = decodeBridgeMessage(text);
    ASSERT_FALSE(refused.ok()) << text;
    EXPECT_EQ(refused.error(), "mensaje del puente no válido") << text;
  }
}

}  // namespace
