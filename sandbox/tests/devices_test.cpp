// Counter devices follow the caller's branches: a member limited to Centro neither sees nor
// changes what belongs to Norte, and testing a drawer needs the right to open it.
#include <sqlite3.h>

#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

// Checks which devices a member may list, change and test, using the owner and the seeded cashier.
// Set-up creates one device in Norte as the owner, and the tests use it as the device outside the
// cashier's reach. The tests that change or try out devices first widen the cashier's role in the
// database and then log in. Devices created along the way stay in the suite's sandbox, so what a
// listing contains depends on which tests ran before it.
class Devices : public SandboxSuite<Devices> {
 protected:
  // The base set-up must come first, because the request needs its sandbox and the owner's token.
  // ASSERT leaves before the id is read if the device was not created.
  static void SetUpTestSuite() {
    SandboxSuite::SetUpTestSuite();
    auto made = sandbox().request("POST", orgPath("/hardware"), device(kNorte, "Ticket Norte"), ownerToken());
    ASSERT_EQ(made.status, 201) << made.body.dump();
    norteDevice_ = made.body["data"]["id"];
  }

  // A nullopt branch becomes JSON null, which makes the device one for the whole organization. The
  // rest is fixed, so devices built here differ only in branch and name.
  static json device(const std::optional<std::string>& branchId, const std::string& name) {
    return json{{"branchId", branchId ? json(*branchId) : json(nullptr)},
                {"registerId", nullptr},
                {"capability", "receipt_printer"},
                {"name", name},
                {"driver", "browser_print"},
                {"enabled", true},
                {"isDefault", false},
                {"configuration", {{"paperWidthMm", 80}}}};
  }

  // The seeded cashier (Centro only) made a device manager and tester, still without
  // the right to open the drawer.
  std::string centroManager() const {
    // json_each unpacks the permissions into rows, UNION adds the two rights and json_group_array
    // packs them again. UNION drops duplicates, so a second test can run this without changing the
    // result. The login comes after the update so that it sees the widened role.
    runSql(sb(),
           "UPDATE roles SET permissions = (SELECT json_group_array(value) FROM (SELECT value FROM "
           "json_each(permissions) UNION SELECT 'hardware.manage' UNION SELECT 'hardware.test')) "
           "WHERE id = '" +
               demoId("role:" + kOrgA + ":Cajero") + "'");
    return sb().login(kCashier);
  }

  // Collects names into a set, so order does not matter and two devices of the same name count as
  // one. The query is appended as it is and must bring its own "?".
  std::set<std::string> listed(const std::string& token, const std::string& query = "") const {
    auto r = sb().request("GET", orgPath("/hardware" + query), std::nullopt, token);
    EXPECT_EQ(r.status, 200) << r.body.dump();
    std::set<std::string> names;
    for (const auto& d : r.body["data"]) names.insert(d["name"].get<std::string>());
    return names;
  }

  static inline std::string norteDevice_;
};

const std::string kTicketCentro = demoId("device:" + kOrgA + ":Ticket mostrador");
const std::string kDrawerCaja1 = demoId("device:" + kOrgA + ":Cajón Caja 1");

TEST_F(Devices, ListingShowsOnlyTheCallersBranches) {
  std::string cashier = sb().login(kCashier);
  // An exact match, so this test has to run before the one that creates "Ticket Caja 2" in Centro.
  EXPECT_EQ(listed(cashier), (std::set<std::string>{"Ticket mostrador", "Cajón Caja 1", "Báscula Caja 1"}));
  // Asking outright for a branch the caller lacks is refused, not answered with an empty list.
  EXPECT_EQ(sb().request("GET", orgPath("/hardware?branchId=" + kNorte), std::nullopt, cashier).status, 403);
  // Shows that the Norte device exists, so its absence from the cashier's list is due to the
  // branch rule.
  EXPECT_TRUE(listed(sb().login(kOwner)).count("Ticket Norte"));
}

TEST_F(Devices, ChangesStayInsideTheCallersBranches) {
  std::string manager = centroManager();
  json norteMovedToCentro = device(kCentro, "Ticket Norte");
  json centroMovedToNorte = device(kNorte, "Ticket mostrador");
  struct Case {
    const char* what;
    std::string method, path;
    json body;
    int status;
  };
  // The two moves cover both ends of a change. Moving the Norte device to Centro names a branch
  // the member has, so only a check of the stored branch can refuse it; the opposite move needs a
  // check of the requested one. The two allowed cases show that the refusals do not come from
  // lacking the right to manage devices.
  const Case cases[] = {
      {"create in a branch it lacks", "POST", orgPath("/hardware"), device(kNorte, "Otro ticket"), 403},
      {"create for the whole organization", "POST", orgPath("/hardware"), device(std::nullopt, "Otro ticket"), 403},
      {"edit a device of a branch it lacks", "PUT", orgPath("/hardware/" + norteDevice_), device(kNorte, "Renombrado"),
       403},
      {"move such a device into its branch", "PUT", orgPath("/hardware/" + norteDevice_), norteMovedToCentro, 403},
      {"move its own device out to a branch it lacks", "PUT", orgPath("/hardware/" + kTicketCentro), centroMovedToNorte,
       403},
      {"edit its own device", "PUT", orgPath("/hardware/" + kTicketCentro), device(kCentro, "Ticket mostrador"), 200},
      {"create in its branch", "POST", orgPath("/hardware"), device(kCentro, "Ticket Caja 2"), 201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = sb().request(c.method, c.path, c.body, manager);
    EXPECT_EQ(r.status, c.status) << r.body.dump();
  }
  // Read as the owner, who can see Norte. A single name under its old spelling means that no
  // refused request created, renamed or moved anything there.
  auto norte = sb().request("GET", orgPath("/hardware?branchId=" + kNorte), std::nullopt, sb().login(kOwner));
  ASSERT_EQ(norte.status, 200);
  std::set<std::string> norteNames;
  for (const auto& d : norte.body["data"]) norteNames.insert(d["name"].get<std::string>());
  EXPECT_EQ(norteNames, (std::set<std::string>{"Ticket Norte"})) << "nothing moved in or out of Norte";
}

// The manager may test devices but not open the drawer, so the printer is authorized and the
// drawer is not. The owner's success on the same drawer shows that the right makes the difference,
// not the device.
TEST_F(Devices, TestingADrawerNeedsTheRightToOpenIt) {
  std::string manager = centroManager();
  auto authorize = [&](const std::string& deviceId, const std::string& token) {
    return sb().request("POST", orgPath("/hardware/" + deviceId + "/test-authorize"), std::nullopt, token);
  };
  auto drawer = authorize(kDrawerCaja1, manager);
  EXPECT_EQ(drawer.status, 403);
  EXPECT_EQ(drawer.body["message"], "No tienes permiso para abrir el cajón.");
  EXPECT_EQ(authorize(kTicketCentro, manager).body["authorized"], true);
  EXPECT_EQ(authorize(norteDevice_, manager).status, 403) << "a device of a branch it lacks";
  EXPECT_EQ(authorize(kDrawerCaja1, sb().login(kOwner)).body["authorized"], true);
}

}  // namespace
}  // namespace veskar::testing
