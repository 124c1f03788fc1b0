/*
 * Finds the built-in guides that share words with a question and formats a guide as an answer.
 * guides() parses the table on first use and index() derives sets of word stems from it in the
 * same order, so retrieve can pair the two by position. Questions and guides both go through
 * stems(), because words only meet when both sides are folded and cut alike.
 */
#include "help/guides.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "domain/import_text.h"

namespace veskar::help {

namespace {

// Compared after folding and before stemming, so entries must be whole words in lower case without
// accents.
const std::set<std::string> kStopWords = {
    "a",    "al",  "como", "con",   "cual", "cuales", "de",  "del",    "el",      "en",    "es",     "esta",  "este",
    "la",   "las", "le",   "lo",    "los",  "me",     "mi",  "mis",    "para",    "por",   "puedo",  "que",   "se",
    "si",   "su",  "sus",  "tengo", "un",   "una",    "uno", "y",      "o",       "hago",  "hacer",  "hay",   "quiero",
    "debo", "mas", "muy",  "ya",    "yo",   "tu",     "tus", "cuanto", "cuantos", "donde", "cuando", "veskar"};

bool letter(unsigned char ch) { return std::isalnum(ch) != 0; }

// Cuts plural and verb endings so that forms of one word meet.
std::string stem(std::string w) {
  // The first ending that fits is cut and the rest are skipped, so longer endings come before
  // shorter ones. At least three letters must remain: "cortes" and "corte" both become "cort",
  // while "mes" stays whole.
  for (const char* ending :
       {"iendo", "ando", "amos", "emos", "imos", "ar", "er", "ir", "es", "as", "os", "s", "a", "e", "o"}) {
    std::string_view e(ending);
    if (w.size() >= e.size() + 3 && w.compare(w.size() - e.size(), e.size(), e) == 0) {
      w.resize(w.size() - e.size());
      break;
    }
  }
  return w;
}

struct Indexed {
  std::set<std::string> title, keywords, text;
};

// Entry i belongs to guides()[i]; retrieve depends on that. Sets make a repeated word count once.
const std::vector<Indexed>& index() {
  static const std::vector<Indexed> built = [] {
    std::vector<Indexed> out;
    for (const auto& g : guides()) {
      Indexed i;
      for (auto& s : stems(g.title)) i.title.insert(s);
      for (const auto& k : g.keywords)
        for (auto& s : stems(k)) i.keywords.insert(s);
      for (auto& s : stems(g.section + " " + g.body)) i.text.insert(s);
      out.push_back(std::move(i));
    }
    return out;
  }();
  return built;
}

}  // namespace

// The vector is never changed after parsing, so the Guide pointers in Match stay valid. A missing
// key or malformed JSON throws on the first call.
const std::vector<Guide>& guides() {
  static const std::vector<Guide> parsed = [] {
    std::vector<Guide> out;
    for (const auto& g : nlohmann::json::parse(guidesJson()))
      out.push_back({g.at("id").get<std::string>(), g.at("title").get<std::string>(),
                     g.at("section").get<std::string>(), g.at("body").get<std::string>(),
                     g.at("keywords").get<std::vector<std::string>>()});
    return out;
  }();
  return parsed;
}

std::vector<std::string> stems(std::string_view text) {
  std::string folded = domain::importing::foldKey(text);
  // foldKey leaves ñ and ¿ as bytes above ASCII: read them as separators or plain letters.
  std::vector<std::string> out;
  std::string word;
  // Ends the current word. Runs of separators arrive with an empty word and add nothing.
  auto flush = [&] {
    if (!word.empty() && !kStopWords.count(word)) out.push_back(stem(word));
    word.clear();
  };
  for (unsigned char ch : folded) {
    if (ch < 0x80 && letter(ch))
      word.push_back(static_cast<char>(ch));
    else
      flush();
  }
  // The last word may have no separator after it.
  flush();
  return out;
}

std::vector<Match> retrieve(std::string_view question, std::size_t limit) {
  std::set<std::string> asked;
  for (auto& s : stems(question)) asked.insert(s);
  std::vector<Match> found;
  const auto& all = guides();
  const auto& idx = index();
  for (std::size_t i = 0; i < all.size(); ++i) {
    double score = 0;
    // Keywords weigh most and the title adds to them; a word only in the text counts little.
    for (const auto& s : asked) {
      // A stem found in both keywords and title gives 6, in the title alone 2, and in the text
      // alone 1.
      double word = (idx[i].keywords.count(s) ? 4 : 0) + (idx[i].title.count(s) ? 2 : 0);
      score += word > 0 ? word : (idx[i].text.count(s) ? 1 : 0);
    }
    // One keyword hit is enough, as are two title hits; a single title word is not.
    if (score >= 4) found.push_back({&all[i], score});
  }
  // The stable sort keeps equally scored guides in table order.
  std::stable_sort(found.begin(), found.end(), [](const Match& a, const Match& b) { return a.score > b.score; });
  if (!found.empty()) {
    // Only guides nearly as close as the best one are worth quoting.
    double floor = found.front().score * 0.6;
    // With a best score of 10 the floor is 6, so a guide with 5 is dropped.
    found.erase(std::remove_if(found.begin(), found.end(), [&](const Match& m) { return m.score < floor; }),
                found.end());
  }
  if (found.size() > limit) found.resize(limit);
  return found;
}

std::string answerFrom(const Guide& guide) {
  std::string out = "Según la guía **" + guide.title + "**:\n\n";
  std::size_t start = 0;
  // start may equal the size when the body ends in a newline; that last line is empty and the loop
  // then breaks.
  while (start <= guide.body.size()) {
    std::size_t end = guide.body.find('\n', start);
    std::string line = guide.body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Blank lines and top-level "# " headings are left out; a "## " heading does not match this
    // test and stays.
    if (!line.empty() && line.rfind("# ", 0) != 0) out += line + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace veskar::help
