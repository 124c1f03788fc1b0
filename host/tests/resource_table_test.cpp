/*
 * Checks how a request path is resolved against a table of Brotli-compressed entries. The fixture
 * packs short texts and lists them under site paths, keeping only a pointer and a size for each.
 * One test sends paths through the lookup order (the entry itself, then its .html sibling, then
 * /index.html) and reads one body back unpacked; the other gives a stream that does not decode and
 * expects no answer.
 */
#include "resources/resource_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

namespace {

std::string pack(const std::string& text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  // `size` went in as the capacity and came back as the bytes written, so this cuts off the unused
  // tail.
  out.resize(size);
  return out;
}

class ResourceTable : public ::testing::Test {
 protected:
  // These buffers are declared before `table` because members are initialised in declaration order
  // and the table points into them.
  std::string page = pack("<div id=\"root\"></div>");
  std::string script = pack("console.log(1)");
  std::string chunk = pack("export const shell = 1");
  std::string styles = pack("body{}");
  std::string about = pack("about page");
  std::vector<veskar::EmbeddedResource> table{
      {"/index.html", reinterpret_cast<const std::uint8_t*>(page.data()), page.size()},
      {"/assets/index-abc.js", reinterpret_cast<const std::uint8_t*>(script.data()), script.size()},
      {"/assets/WorkspaceShell-Cp0a7_zS.js", reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()},
      {"/assets/index-_V2NGkfo.css", reinterpret_cast<const std::uint8_t*>(styles.data()), styles.size()},
      {"/about.html", reinterpret_cast<const std::uint8_t*>(about.data()), about.size()},
  };
};

TEST_F(ResourceTable, ServesEntryThenHtmlSiblingThenThePage) {
  struct Case {
    const char* path;
    const char* served;
    const char* mime;
  };
  // The query and fragment in ?v=2#x are dropped before the lookup, and / has no entry of its own,
  // so it gets the page.
  for (const Case& c :
       {Case{"/assets/index-abc.js", "/assets/index-abc.js", "text/javascript"},
        Case{"/about", "/about.html", "text/html"}, Case{"/app/mi-negocio/venta", "/index.html", "text/html"},
        Case{"/", "/index.html", "text/html"},
        Case{"/assets/index-abc.js?v=2#x", "/assets/index-abc.js", "text/javascript"},
        Case{"/assets/WorkspaceShell-Cp0a7_zS.js", "/assets/WorkspaceShell-Cp0a7_zS.js", "text/javascript"},
        Case{"/assets/index-_V2NGkfo.css", "/assets/index-_V2NGkfo.css", "text/css"},
        // A chunk of another build, or a path that climbs out: only the table answers, with the page.
        Case{"/assets/WorkspaceShell-OLDHASH.js", "/index.html", "text/html"},
        Case{"/assets/../../../etc/passwd", "/index.html", "text/html"},
        Case{"/../CMakeLists.txt", "/index.html", "text/html"}}) {
    auto r = veskar::serveResource(table, c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->path, c.served) << c.path;
    EXPECT_EQ(r->mimeType, c.mime) << c.path;
  }
  EXPECT_EQ(veskar::serveResource(table, "/assets/index-abc.js")->body, "console.log(1)");
}

// The path matches exactly here, so the empty answer comes from the decoding.
TEST_F(ResourceTable, CorruptEntryIsNotServed) {
  std::string junk = "not brotli at all";
  std::vector<veskar::EmbeddedResource> broken{
      {"/index.html", reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()}};
  EXPECT_FALSE(veskar::serveResource(broken, "/index.html"));
}

}  // namespace
