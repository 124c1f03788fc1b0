#pragma once
// The built-in help guides (the same texts the help screen shows) and the retrieval that
// picks the guides a question is about.
#include <string>
#include <string_view>
#include <vector>

namespace veskar::help {

struct Guide {
  std::string id, title, section, body;
  std::vector<std::string> keywords;
};

// The guide table's JSON, compiled in from the interface's guide file.
const char* guidesJson();
// Every guide, parsed once.
const std::vector<Guide>& guides();

// Word stems of a text: folded (no case, no accents), split at non-letters, Spanish stop words
// dropped and common endings cut ("abro", "abrir" and "abre" share "abr").
std::vector<std::string> stems(std::string_view text);

struct Match {
  const Guide* guide;
  double score;
};
// The guides that answer the question best, best first (at most `limit`); none when no guide
// shares enough with it.
std::vector<Match> retrieve(std::string_view question, std::size_t limit = 3);

// The guide's steps and notes as an answer in light mark-up.
std::string answerFrom(const Guide& guide);

}  // namespace veskar::help
