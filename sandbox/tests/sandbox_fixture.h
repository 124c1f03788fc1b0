/*
 * Starts an App on its own thread over a temporary directory and sends it HTTP requests as a
 * client would. Sandbox owns the directory, the App and the thread; its request method carries
 * each call, and login builds on it to get a session token. SandboxSuite keeps one Sandbox and one
 * owner token for a whole test suite, so tests in a suite see each other's changes. The ids are
 * computed from seed names, so tests can address demo records without looking them up.
 */
#pragma once
// Runs a sandbox on a free loopback port with a fresh database, and speaks JSON to it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "app/app.h"
#include "seed/demo_users.h"
#include "util/crypto.h"

namespace veskar::testing {

using nlohmann::json;

struct Response {
  int status = 0;  // 0 when no reply arrived
  // Null when the reply was empty, and a discarded value when it was not valid JSON.
  json body;
};

class Sandbox {
 public:
  Sandbox() {
    dir_ = std::filesystem::temp_directory_path() / ("veskar-sandbox-test-" + crypto::uuid4());
    std::filesystem::create_directories(dir_);
    Options o;
    o.port = 0;
    o.dbPath = (dir_ / "sandbox.sqlite3").string();
    o.quiet = true;
    o.faults = true;
    app_ = std::make_unique<App>(o);
    // Binding happens before the thread starts, so the port is known by the time the constructor
    // returns.
    port_ = app_->bind();
    thread_ = std::thread([this] { app_->run(); });
  }
  ~Sandbox() {
    // The order matters: the thread uses app_, so it must be joined before app_ is destroyed, and
    // the directory goes last, once the App is gone. The error_code overload reports a failed
    // removal without throwing from the destructor.
    app_->stop();
    thread_.join();
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  int port() const { return port_; }
  std::string dbPath() const { return (dir_ / "sandbox.sqlite3").string(); }

  Response request(const std::string& method, const std::string& path, const std::optional<json>& body = std::nullopt,
                   const std::string& token = "", httplib::Headers extra = {}) const {
    httplib::Client cli("127.0.0.1", port_);
    cli.set_read_timeout(10, 0);
    if (!token.empty()) extra.emplace("authorization", "Bearer " + token);
    std::string payload = body ? body->dump() : "";
    // Any method other than the four named is sent as DELETE; GET and DELETE ignore the body.
    httplib::Result r = method == "GET"     ? cli.Get(path.c_str(), extra)
                        : method == "POST"  ? cli.Post(path.c_str(), extra, payload, "application/json")
                        : method == "PUT"   ? cli.Put(path.c_str(), extra, payload, "application/json")
                        : method == "PATCH" ? cli.Patch(path.c_str(), extra, payload, "application/json")
                                            : cli.Delete(path.c_str(), extra);
    if (!r) return {};
    return Response{r->status, r->body.empty() ? json() : json::parse(r->body, nullptr, false)};
  }

  std::string login(int demoUser) const {
    const auto& u = seed::kDemoUsers[static_cast<std::size_t>(demoUser)];
    auto r = request("POST", "/v1/auth/login",
                     json{{"email", u.email}, {"password", u.password}, {"clientType", "desktop"}});
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return r.body.value("sessionToken", "");
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<App> app_;
  std::thread thread_;
  int port_ = 0;
};

// Demo records, by the names they were seeded with.
inline std::string demoId(const std::string& name) { return crypto::uuidFromName(name); }
// Defined ahead of the ids below, whose names embed its value when they are initialized.
inline const std::string kOrgA = demoId("org:esperanza");
inline const std::string kOrgB = demoId("org:pinos");
inline const std::string kCentro = demoId("branch:" + kOrgA + ":CEN");
inline const std::string kNorte = demoId("branch:" + kOrgA + ":NTE");
inline const std::string kCaja1 = demoId("register:" + kOrgA + ":CEN-1");
inline const std::string kBodegaCentro = demoId("warehouse:" + kOrgA + ":BOD-CEN");
inline const std::string kMenudeo = demoId("pricelist:" + kOrgA + ":MENUDEO");
inline std::string variantOf(const std::string& productName) { return demoId("variant:" + kOrgA + ":" + productName); }
inline std::string orgPath(const std::string& tail, const std::string& org = kOrgA) {
  return "/v1/organizations/" + org + tail;
}
// Escapes byte by byte, so a space becomes %20 and a UTF-8 é becomes %C3%A9. The unsigned char
// keeps isalnum defined for bytes above 127, and buf holds the percent sign, two hex digits and
// the terminator.
inline std::string urlEncode(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
      out.push_back(static_cast<char>(c));
    else
      std::snprintf(buf, sizeof buf, "%%%02X", c), out += buf;
  }
  return out;
}
// Positions in seed::kDemoUsers, to be passed to login; they must follow the order of that table.
inline constexpr int kOwner = 0, kCashier = 1, kTwoOrgs = 2, kUnverified = 3;

// Runs one SQL statement on the stand-in's database, for states the API cannot make.
inline void runSql(const Sandbox& sandbox, const std::string& statement) {
  sqlite3* raw = nullptr;
  int opened = sqlite3_open(sandbox.dbPath().c_str(), &raw);
  // Takes ownership before the check, since sqlite3_open can return a handle that needs closing
  // even when it fails.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  ASSERT_EQ(opened, SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db.get(), statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
}

// One stand-in per test suite, with the owner signed in once (a service per test
// would multiply the suite's time); it goes when the suite ends. `Suite` gives
// every suite its own.
template <typename Suite>
class SandboxSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shared() = std::make_unique<Shared>(); }
  static void TearDownTestSuite() { shared().reset(); }

  static const Sandbox& sandbox() { return shared()->sandbox; }
  static const std::string& ownerToken() { return shared()->owner; }
  const Sandbox& sb() const { return sandbox(); }
  const std::string& owner() const { return ownerToken(); }

  // Caja 1 at Centro opened with 500, for suites that take cash.
  static void openCaja1() {
    // A failed ASSERT here returns from this helper only; the calling test or setup carries on.
    auto open = sandbox().request(
        "POST", orgPath("/cash/open"),
        json{{"operationId", crypto::uuid4()}, {"branchId", kCentro}, {"registerId", kCaja1}, {"openingAmount", "500"}},
        ownerToken());
    ASSERT_EQ(open.status, 201) << open.body.dump();
  }

 private:
  struct Shared {
    Sandbox sandbox;
    // Must stay below sandbox: members initialize in declaration order, and this one logs in
    // through it.
    std::string owner = sandbox.login(kOwner);
  };
  // Holds null before SetUpTestSuite and after TearDownTestSuite, so the accessors above are valid
  // only between the two.
  static std::unique_ptr<Shared>& shared() {
    static std::unique_ptr<Shared> instance;
    return instance;
  }
};

}  // namespace veskar::testing
