/*
 * Parses an mmCIF text with gemmi and copies the columns that each query names out of the first
 * data block into plain strings, so that gemmi's types go no further than this file. parse turns
 * gemmi's exceptions, and a document with no block, into an InputError naming the source.
 * read_cif_tables then answers the queries in their given order, one CifTable per query, with one
 * CifValue per tag in each row.
 */
#include "structure/cif_tables.hpp"

#include <gemmi/cif.hpp>

#include <algorithm>
#include <stdexcept>

#include "records/input_error.hpp"

namespace mortavel {

namespace {

namespace cif = gemmi::cif;

cif::Document parse(const std::string& text, const std::string& source) {
  cif::Document doc;
  try {
    doc = cif::read_memory(text.data(), text.size(), source.c_str());
  } catch (const std::exception& e) {
    // gemmi's message starts with the source and the line when it has them.
    std::string what = e.what();
    // rfind(source, 0) == 0 tests for the source as a prefix; the prefix is dropped along with one
    // separator character, and min keeps substr in range when the message is only the source.
    if (what.rfind(source, 0) == 0) what = what.substr(std::min(what.size(), source.size() + 1));
    throw records::InputError(source, 0, "not a readable mmCIF file: " + what);
  }
  if (doc.blocks.empty()) throw records::InputError(source, 0, "not a readable mmCIF file: no data block");
  return doc;
}

}  // namespace

std::vector<CifTable> read_cif_tables(const std::string& text, const std::string& source,
                                      const std::vector<CifQuery>& queries) {
  cif::Document doc = parse(text, source);
  // Any later data blocks are ignored.
  cif::Block& block = doc.blocks.front();
  std::vector<CifTable> tables;
  tables.reserve(queries.size());
  for (const CifQuery& q : queries) {
    CifTable table;
    cif::Table found = block.find(q.prefix, q.tags);
    table.ok = found.ok();
    if (table.ok) {
      table.rows.reserve(found.length());
      for (std::size_t i = 0; i < found.length(); ++i) {
        cif::Table::Row row = found[i];
        std::vector<CifValue> values(q.tags.size());
        for (std::size_t n = 0; n < q.tags.size(); ++n) {
          // An optional tag whose column is absent leaves its value default: empty raw and text,
          // is_given false.
          if (!row.has(static_cast<int>(n))) continue;
          CifValue& v = values[n];
          v.raw = row[static_cast<int>(n)];
          v.text = cif::as_string(v.raw);
          // is_null is true for '?' and '.', which are also the values that as_string turns into
          // empty text.
          v.is_given = !cif::is_null(v.raw);
        }
        table.rows.push_back(std::move(values));
      }
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

}  // namespace mortavel
