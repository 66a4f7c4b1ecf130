// The CSV table of results documents: cells as the JSON file writes them,
// quoting of text, empty cells for what a case has not, and bad documents.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "records/input_error.hpp"
#include "report/gather_csv.hpp"

namespace mortavel {
namespace {

std::vector<std::string> split_header(const std::string& line) {
  std::vector<std::string> v;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, ',');) v.push_back(f);
  return v;
}

// The cell of column `name` in a row without quoted commas.
std::string cell_of(const std::string& row, const std::string& name) {
  const auto header = split_header(gather_header());
  const auto cells = split_header(row + ",");  // a trailing empty cell stays a cell
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (header[k] == name) return k < cells.size() ? cells[k] : "<missing>";
  }
  return "<no column>";
}

constexpr const char* minimal = R"({"format": "mortavel-results", "case": {"name": "a", "title": "T"},
  "properties": {"dt_cm2_s": {"value": 2.511213e-06, "provenance": "extrapolated"},
                 "intrinsic_viscosity_cm3_g": {"value": null, "provenance": "not_computed"}}})";

TEST(GatherCsv, CellsOfOneDocument) {
  std::istringstream in(minimal);
  const std::string row = gather_row(in, "a.json");
  struct Row { const char* column; const char* want; };
  const Row rows[] = {
      {"file", "a.json"},
      {"name", "a"},
      {"dt_cm2_s", "2.511213e-06"},           // the float's own text, no digits added
      {"intrinsic_viscosity_cm3_g", ""},       // null: not computed
      {"covolume_cm3", ""},                    // absent: not asked for
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.column);
    EXPECT_EQ(cell_of(row, r.column), r.want);
  }
  EXPECT_EQ(split_header(row + ",").size(), split_header(gather_header()).size());
}

TEST(GatherCsv, TextWithCommasAndQuotesIsQuoted) {
  std::istringstream in(R"({"format": "mortavel-results", "case": {"title": "a, \"b\""}})");
  const std::string row = gather_row(in, "q.json");
  EXPECT_NE(row.find(R"(,"a, ""b""",)"), std::string::npos) << row;
}

TEST(GatherCsv, BadDocumentsNameTheirFile) {
  struct Bad { const char* name; const char* text; const char* message; };
  const Bad rows[] = {
      {"not JSON", "{\"format\": ", "bad.json: not a JSON document"},
      {"another format", R"({"format": "other"})", "bad.json: not a results document"},
      {"not an object", "[1, 2]", "bad.json: not a results document"},
      {"nested 100,000 deep", nullptr, "bad.json: nested deeper than 64 levels"},
      {"number beyond single precision",
       R"({"format": "mortavel-results", "settings": {"temperature_k": {"value": 1e400}}})",
       "bad.json: a value cannot be read"},
  };
  // A whole document whose case name is 100,000 nested arrays: printing it
  // into the table recursed once a level until the stack overflowed.
  const std::string deep = R"({"format": "mortavel-results", "case": {"name": )" +
                           std::string(100'000, '[') + std::string(100'000, ']') + "}}";
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::istringstream in(r.text ? std::string(r.text) : deep);
    try {
      gather_row(in, "bad.json");
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mortavel
