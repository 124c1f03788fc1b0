// Pages of rows filtered as they are read: which kept rows a page holds and when a next page
// is announced.
#include "http/api.h"
#include "sandbox_fixture.h"

namespace veskar::testing {
namespace {

using api::json;

TEST(FilteredPage, TakesTheRowsAfterTheOffsetAndAnnouncesOnlyARealNextPage) {
  struct Case {
    std::int64_t limit, offset, kept;  // rows that passed the filters
    std::vector<int> page;             // the kept rows on the page, by position
    bool next;
    int built;  // rows built: those past a full page are never built
  };
  const Case cases[] = {
      {2, 0, 5, {0, 1}, true, 2}, {2, 2, 5, {2, 3}, true, 2}, {2, 4, 5, {4}, false, 1}, {2, 3, 5, {3, 4}, false, 2},
      {2, 5, 5, {}, false, 0},    {3, 0, 0, {}, false, 0},    {1, 0, 1, {0}, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + " offset " + std::to_string(c.offset) + " kept " +
                 std::to_string(c.kept));
    api::FilteredPage page(c.limit, c.offset);
    int built = 0;
    for (int i = 0; i < c.kept; ++i)
      if (!page.offer([&] {
            ++built;
            return json(i);
          }))
        break;
    EXPECT_EQ(page.rows(), json(c.page));
    EXPECT_EQ(page.nextCursor().is_null(), !c.next);
    if (c.next) EXPECT_EQ(api::decodeCursor(page.nextCursor().get<std::string>()), c.offset + c.limit);
    EXPECT_EQ(built, c.built);
  }
}

}  // namespace
}  // namespace veskar::testing
