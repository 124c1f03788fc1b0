#pragma once
// Text folded for searching: ASCII lower case and the accented letters of Spanish without
// their accents, so "azucar" finds "Azúcar". Done in SQL, so a search key kept by a trigger
// and the text searched for are folded by the very same expression.
#include <string>

namespace veskar::db {

// The SQL expression folding the SQL expression `expr`.
std::string foldedSql(const std::string& expr);

// What the trigram index of the lookup keys (pos_search_text) is asked for a folded text of three
// characters or more: trigrams that together cover it (every third one and the last), all
// required. Every key holding the text has them all, and reading a few trigrams' rows costs far
// less than matching the whole phrase; whoever asks keeps only the keys that hold the text.
std::string trigramMatch(const std::string& folded);

}  // namespace veskar::db
