// The pure pieces of the Google sign-in: PKCE values, form encoding and the
// judging of loopback requests.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "google/form_encoding.h"
#include "google/loopback_request.h"
#include "google/pkce.h"

using namespace veskar::google;

namespace {

TEST(Pkce, ChallengeIsUnpaddedUrlSafeSha256OfTheVerifier) {
  // The worked example of RFC 7636, appendix B.
  EXPECT_EQ(codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

// 32 random bytes are 256 bits. At six bits a character they need 43 characters, with no padding.
TEST(Pkce, RandomTokensAre43UrlSafeCharactersAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 16; ++i) {
    auto token = randomToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 43u);
    EXPECT_EQ(token->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos)
        << *token;
    // A failed decode turns into an empty string and so fails the size check instead of throwing.
    EXPECT_EQ(base64UrlDecode(*token).value_or("").size(), 32u);
    seen.insert(*token);
  }
  // The set drops duplicates, so 16 entries mean that no two tokens were equal.
  EXPECT_EQ(seen.size(), 16u);
}

// Each byte string has one accepted spelling. "YQ" and "YR" both begin with the eight bits of "a",
// but R leaves a 1 in the four unused bits and is refused. "YWJjZ" has one character too many, and
// its six bits cannot make a byte.
TEST(Base64Url, DecodesOnlyTheUnpaddedUrlSafeForm) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  };
  for (const Case& c : {Case{"", ""}, Case{"-_8", "\xFB\xFF"}, Case{"YWJj", "abc"}, Case{"YWI", "ab"}, Case{"YQ", "a"},
                        Case{"YQ==", std::nullopt}, Case{"+/8", std::nullopt}, Case{"YWJjZ", std::nullopt},
                        Case{"YR", std::nullopt} /* stray trailing bits */}) {
    EXPECT_EQ(base64UrlDecode(c.text), c.bytes) << c.text;
  }
  EXPECT_EQ(base64UrlEncode("\xFB\xFF"), "-_8");
}

// A space becomes a plus sign, while a real plus becomes %2B, so decoding can tell them apart. The
// characters *, -, . and _ stay as they are, the tilde is escaped, and é is escaped as its two
// UTF-8 bytes.
TEST(FormEncoding, EncodesLikeABrowserFormAndDecodesBack) {
  const std::string text = "a b&c=d/\xC3\xA9*-._~+%";
  const std::string encoded = formEncode({{"k y", text}, {"scope", "openid email profile"}});
  EXPECT_EQ(encoded, "k+y=a+b%26c%3Dd%2F%C3%A9*-._%7E%2B%25&scope=openid+email+profile");
  const auto decoded = formDecode(encoded);
  EXPECT_EQ(decoded.at("k y"), text);
}

// The empty piece between the two ampersands does not disturb its neighbours. A name without an
// equals sign gets an empty value. %zz and the cut-off %4 are kept as written, while %41 becomes
// A.
TEST(FormEncoding, LaterParameterWinsAndBadEscapesStay) {
  const auto params = formDecode("state=a&&state=b&flag&bad=%zz%4&x=%41");
  EXPECT_EQ(params.at("state"), "b");
  EXPECT_EQ(params.at("flag"), "");
  EXPECT_EQ(params.at("bad"), "%zz%4");
  EXPECT_EQ(params.at("x"), "A");
}

// The port and the state are repeated as plain text in the requests below, so a change here has to
// be made there too.
constexpr std::uint16_t kPort = 49152;
const std::string kState = "S7a_-b";

// Each header passed in must bring its own line ending; the blank line that ends the request is
// added here. Passing an empty string gives a request without headers.
std::string request(const std::string& line, const std::string& headers = "Host: 127.0.0.1:49152\r\n") {
  return line + "\r\n" + headers + "\r\n";
}

// The expected code is already percent-decoded, and it is empty for each verdict other than Code.
struct JudgeCase {
  const char* name;
  std::string text;
  LoopbackVerdict::Kind kind;
  std::string code;
};

// Shows a failing case by its name instead of its raw contents.
void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

class Judge : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(Judge, Request) {
  const auto& c = GetParam();
  const auto verdict = judgeLoopbackRequest(c.text, kPort, kState);
  EXPECT_EQ(verdict.kind, c.kind);
  // Compared for refused and cancelled requests too, so a verdict that is not Code must not carry
  // the code along.
  EXPECT_EQ(verdict.code, c.code);
}

using K = LoopbackVerdict::Kind;
// The state is judged before anything else in the query counts: an error with a wrong or missing
// state is Invalid, not Cancelled. With the right state an error beats a code, even when its value
// is empty. When the state appears twice the later one is used, so a correct value followed by x
// is refused. A code may have up to 2047 characters; 2048 is too many. The Host header must give
// the numeric address with the exact port, and when there are two the first one decides.
INSTANTIATE_TEST_SUITE_P(
    Loopback, Judge,
    ::testing::Values(
        JudgeCase{"valid", request("GET /?state=S7a_-b&code=4%2F0Ab HTTP/1.1"), K::Code, "4/0Ab"},
        JudgeCase{"params_any_order", request("GET /?code=c1&scope=email+openid&state=S7a_-b HTTP/1.1"), K::Code, "c1"},
        JudgeCase{"lowercase_host_header", request("GET /?state=S7a_-b&code=c HTTP/1.1", "host:  127.0.0.1:49152 \r\n"),
                  K::Code, "c"},
        JudgeCase{"bare_line_feeds", "GET /?state=S7a_-b&code=c HTTP/1.1\nHost: 127.0.0.1:49152\n\n", K::Code, "c"},
        JudgeCase{"fragment_ignored", request("GET /?state=S7a_-b&code=c#code=x HTTP/1.1"), K::Code, "c"},
        JudgeCase{"code_2047", request("GET /?state=S7a_-b&code=" + std::string(2047, 'c') + " HTTP/1.1"), K::Code,
                  std::string(2047, 'c')},
        JudgeCase{"code_2048", request("GET /?state=S7a_-b&code=" + std::string(2048, 'c') + " HTTP/1.1"), K::Invalid,
                  ""},
        JudgeCase{"code_empty", request("GET /?state=S7a_-b&code= HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"code_missing", request("GET /?state=S7a_-b HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"error_with_state", request("GET /?error=access_denied&state=S7a_-b HTTP/1.1"), K::Cancelled, ""},
        JudgeCase{"error_beats_code", request("GET /?state=S7a_-b&code=c&error= HTTP/1.1"), K::Cancelled, ""},
        JudgeCase{"error_wrong_state", request("GET /?error=access_denied&state=other HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"error_no_state", request("GET /?error=access_denied HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"state_prefix_only", request("GET /?state=S7a_&code=c HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"state_replaced_later", request("GET /?state=S7a_-b&state=x&code=c HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"favicon", request("GET /favicon.ico HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"other_path", request("GET /cb?state=S7a_-b&code=c HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"post", request("POST /?state=S7a_-b&code=c HTTP/1.1"), K::Invalid, ""},
        JudgeCase{"http_1_0", request("GET /?state=S7a_-b&code=c HTTP/1.0"), K::Invalid, ""},
        JudgeCase{"host_by_name", request("GET /?state=S7a_-b&code=c HTTP/1.1", "Host: localhost:49152\r\n"),
                  K::Invalid, ""},
        JudgeCase{"host_other_port", request("GET /?state=S7a_-b&code=c HTTP/1.1", "Host: 127.0.0.1:49153\r\n"),
                  K::Invalid, ""},
        JudgeCase{"host_without_port", request("GET /?state=S7a_-b&code=c HTTP/1.1", "Host: 127.0.0.1\r\n"), K::Invalid,
                  ""},
        JudgeCase{"host_upper_case_name", request("GET /?state=S7a_-b&code=c HTTP/1.1", "HOST: 127.0.0.1:49152\r\n"),
                  K::Invalid, ""},
        JudgeCase{"first_host_counts",
                  request("GET /?state=S7a_-b&code=c HTTP/1.1", "Host: evil:1\r\nHost: 127.0.0.1:49152\r\n"),
                  K::Invalid, ""},
        JudgeCase{"no_host", request("GET /?state=S7a_-b&code=c HTTP/1.1", ""), K::Invalid, ""},
        JudgeCase{"empty", "", K::Invalid, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepted reply is compared whole, so a new or reordered header fails the test.
TEST(LoopbackReply, IsAPlainTextPageThatClosesTheConnection) {
  const std::string body = "Ya puedes cerrar esta pestaña y volver a VESKAR.";
  EXPECT_EQ(loopbackReply(true),
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
            "Content-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  const std::string refused = loopbackReply(false);
  // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(refused.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u);
  // The sentence has 52 characters, and its ó takes two bytes, which makes 53. The headers between
  // the status line and the length are not checked here.
  EXPECT_TRUE(refused.ends_with(
      "Content-Length: 53\r\nConnection: close\r\n\r\nLa respuesta no corresponde a este inicio de sesión."));
}

}  // namespace
