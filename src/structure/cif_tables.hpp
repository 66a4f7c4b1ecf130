// The tables of an mmCIF document, parsed with gemmi, as plain strings. The
// one file that includes gemmi's headers; it is compiled as C++17 (see
// CMakeLists.txt), so this header uses nothing newer.
#pragma once

#include <string>
#include <vector>

namespace mortavel {

// One value of a table row.
struct CifValue {
  std::string raw;         // as written, quotes included; empty when the column is absent
  std::string text;        // without quotes; empty for '?' and '.'
  bool is_given = false;   // the column is present and the value is neither '?' nor '.'
};

// The columns to take from one category: `prefix` ("_atom_site.") and the
// tags after it. A tag written "?name" may be absent; the first one may not.
struct CifQuery {
  std::string prefix;
  std::vector<std::string> tags;
};

struct CifTable {
  bool ok = false;  // every tag that may not be absent was found
  std::vector<std::vector<CifValue>> rows;  // one value per tag of the query
};

// Parses `text` and answers each query from its first data block, in the
// order of the queries. A text gemmi cannot parse, or one without a data
// block, is an InputError naming `source`: "not a readable mmCIF file: ...".
std::vector<CifTable> read_cif_tables(const std::string& text, const std::string& source,
                                      const std::vector<CifQuery>& queries);

}  // namespace mortavel
