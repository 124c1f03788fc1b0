#pragma once
// Text folded for searching: ASCII lower case and the accented letters of Spanish without
// their accents, so "azucar" finds "Azúcar". Done in SQL, so a search key kept by a trigger
// and the text searched for are folded by the very same expression.
#include <string>

namespace veskar::db {

// The SQL expression folding the SQL expression `expr`.
std::string foldedSql(const std::string& expr);

}  // namespace veskar::db
