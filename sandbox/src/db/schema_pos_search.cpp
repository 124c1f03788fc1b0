// The counter's lookup key of every variant, kept by triggers on the catalog tables: its name
// for sorting and the folded text a search looks in (product, variant, brand and codes), so a
// search reads one index in order instead of folding the whole catalog on each keystroke.
#include <vector>

#include "db/schema.h"
#include "db/text_fold.h"

namespace veskar::db {

std::string foldedSql(const std::string& expr) {
  static const std::pair<const char*, const char*> accents[] = {
      {"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}, {"ü", "u"}, {"ñ", "n"},
      {"Á", "a"}, {"É", "e"}, {"Í", "i"}, {"Ó", "o"}, {"Ú", "u"}, {"Ü", "u"}, {"Ñ", "n"}};
  // lower() changes ASCII letters only (SQLite without ICU), as the search always did.
  std::string out = "lower(" + expr + ")";
  for (const auto& [from, to] : accents) out = "replace(" + out + ", '" + from + "', '" + to + "')";
  return out;
}

std::string trigramMatch(const std::string& folded) {
  std::vector<std::size_t> starts;  // where each character begins (the index counts characters, not bytes)
  for (std::size_t i = 0; i < folded.size(); ++i)
    if ((static_cast<unsigned char>(folded[i]) & 0xC0) != 0x80) starts.push_back(i);
  const std::size_t n = starts.size();
  if (n < 3) return {};
  auto trigram = [&](std::size_t at) {
    const std::size_t from = starts[at], to = at + 3 < n ? starts[at + 3] : folded.size();
    std::string quoted = "\"";
    for (char ch : folded.substr(from, to - from)) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
  };
  std::string match;
  for (std::size_t at = 0; at + 3 <= n; at += 3) match += (match.empty() ? "" : " AND ") + trigram(at);
  if (n % 3 != 0) match += " AND " + trigram(n - 3);
  return match;
}

namespace {

// Made anew at every start (below), so a database kept from another version holds what this
// one keeps. The trigram index finds the rows holding a text of three characters or more
// without reading the whole catalog; shorter texts are looked for in the ordered index.
constexpr const char* kTable = R"SQL(
DROP TABLE IF EXISTS pos_search_text;
DROP TABLE IF EXISTS pos_search;
CREATE TABLE pos_search(variant_id TEXT NOT NULL UNIQUE, org_id TEXT NOT NULL, active INTEGER NOT NULL,
  favorite INTEGER NOT NULL, name_key TEXT NOT NULL, product_position INTEGER NOT NULL,
  variant_position INTEGER NOT NULL, haystack TEXT NOT NULL);
-- In the order the lookup answers (favorites first, then by name), with the text it looks in.
CREATE INDEX pos_search_order ON pos_search(org_id, active, favorite DESC, name_key, product_position,
  variant_position, variant_id, haystack);
CREATE VIRTUAL TABLE pos_search_text USING fts5(haystack, content = 'pos_search', content_rowid = 'rowid',
  tokenize = 'trigram case_sensitive 1');
)SQL";

constexpr const char* kTextTriggers = R"SQL(
CREATE TRIGGER pos_search_text_insert AFTER INSERT ON pos_search BEGIN
  INSERT INTO pos_search_text(rowid, haystack) VALUES(NEW.rowid, NEW.haystack);
END;
CREATE TRIGGER pos_search_text_delete AFTER DELETE ON pos_search BEGIN
  INSERT INTO pos_search_text(pos_search_text, rowid, haystack) VALUES('delete', OLD.rowid, OLD.haystack);
END;
)SQL";

// The keys of the variants `where` selects (v: variants, p: products); `replace` first forgets what they had (a plain
// DELETE, so the trigram index forgets it too).
std::string keys(const std::string& where, bool replace) {
  return std::string(replace
                         ? "DELETE FROM pos_search WHERE variant_id IN (SELECT v.id FROM variants v JOIN products p "
                           "ON p.id = v.product_id WHERE " +
                               where + ");\n"
                         : "") +
         "INSERT INTO pos_search SELECT v.id, p.org_id, p.status = 'active' AND v.status = 'active', "
         "p.is_favorite, " +
         foldedSql("p.name") + ", p.position, v.position, " +
         foldedSql(
             "p.name || ' ' || v.title || ' ' || COALESCE(b.name, '') || ' ' || COALESCE((SELECT group_concat(code, "
             "' ') FROM codes WHERE variant_id = v.id), '')") +
         " FROM variants v JOIN products p ON p.id = v.product_id LEFT JOIN brands b ON b.id = p.brand_id WHERE " +
         where + ";\n";
}

std::string refresh(const std::string& where) { return keys(where, true); }

std::string trigger(const std::string& name, const std::string& event, const std::string& body) {
  return "DROP TRIGGER IF EXISTS " + name + "; CREATE TRIGGER " + name + " " + event + " BEGIN\n" + body + "END;\n";
}

}  // namespace

void createPosSearchSchema(Connection& c) {
  c.exec(kTable);
  c.exec(keys("1", false) + "INSERT INTO pos_search_text(pos_search_text) VALUES('rebuild');\n" + kTextTriggers);
  const std::string forgetOld = "DELETE FROM pos_search WHERE variant_id = OLD.id;\n";
  c.exec(trigger("pos_search_variant_insert", "AFTER INSERT ON variants", refresh("v.id = NEW.id")) +
         trigger("pos_search_variant_update", "AFTER UPDATE ON variants", forgetOld + refresh("v.id = NEW.id")) +
         trigger("pos_search_variant_delete", "AFTER DELETE ON variants", forgetOld) +
         trigger("pos_search_product_update", "AFTER UPDATE ON products", refresh("v.product_id = NEW.id")) +
         trigger("pos_search_product_delete", "AFTER DELETE ON products",
                 "DELETE FROM pos_search WHERE variant_id IN (SELECT id FROM variants WHERE product_id = OLD.id);\n") +
         trigger("pos_search_code_insert", "AFTER INSERT ON codes", refresh("v.id = NEW.variant_id")) +
         trigger("pos_search_code_update", "AFTER UPDATE ON codes",
                 refresh("v.id = OLD.variant_id") + refresh("v.id = NEW.variant_id")) +
         trigger("pos_search_code_delete", "AFTER DELETE ON codes", refresh("v.id = OLD.variant_id")) +
         trigger("pos_search_brand_update", "AFTER UPDATE OF name ON brands", refresh("p.brand_id = NEW.id")));
}

}  // namespace veskar::db
