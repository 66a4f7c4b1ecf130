// The CSV table of results documents: cells as the JSON file writes them,
// quoting of text, empty cells for what a case has not, and bad documents.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/input_error.hpp"
#include "report/gather_csv.hpp"
#include "support/scratch_dir.hpp"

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
                 "intrinsic_viscosity_cm3_g": {"value": null, "provenance": "not_computed"}},
  "union_volume": {"volume_cm3": 1.4927e-20, "model": "primary_model"}})";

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
      {"union_volume_cm3", "1.4927e-20"},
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

// TSV has no quoting: a tab or line end inside a text would start a new
// cell or row, so it becomes a space; commas and quotes stay as they are.
TEST(GatherCsv, TsvRowsKeepOneCellPerField) {
  std::istringstream in(R"({"format": "mortavel-results", "case": {"name": "a", "title": "x\ty, \"z\"\nw"}})");
  const TableStyle tsv{'\t'};
  const std::string row = gather_row(in, "a.json", tsv);
  const std::string header = gather_header(tsv);
  EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), std::count(header.begin(), header.end(), '\t'));
  EXPECT_NE(row.find("a.json\ta\tx y, \"z\" w\t"), std::string::npos) << row;
}

// Results documents and ensemble summaries go to their own tables; the
// ensembles' columns are the union of the values they hold, so a summary
// without a value has empty cells there, not shifted ones.
TEST(GatherCsv, EnsembleSummariesAreATableOfTheirOwn) {
  testing::ScratchDir dir;
  std::ofstream("a-m01.json") << R"({"format": "mortavel-results", "case": {"name": "a-m01"}})";
  std::ofstream("a-ensemble.json") << R"({"ensemble": "a", "models": 2, "model_names": ["a-m01", "a-m02"],
    "values": {"Dt": {"mean": 1.5e-06, "sd": 2e-08, "unit": "cm2/s", "models": 2},
               "Rg": {"mean": 1.3e-07, "sd": null, "unit": "cm", "models": 1}}})";
  std::ofstream("b-ensemble.json") << R"({"ensemble": "b", "models": 3,
    "values": {"Dt": {"mean": 9e-07, "sd": 1e-08, "unit": "cm2/s", "models": 3}}})";
  std::vector<std::string> skipped;
  const auto files = json_files_in(".", skipped);
  const GatheredTables t = gather_tables(files, ".", {}, skipped);
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(t.result_rows, 1);
  EXPECT_EQ(t.ensemble_rows, 2);
  EXPECT_EQ(t.ensembles,
            "file,ensemble,models,Dt mean (cm2/s),Dt sd (cm2/s),Rg mean (cm),Rg sd (cm)\n"
            "a-ensemble.json,a,2,1.5e-06,2e-08,1.3e-07,\n"
            "b-ensemble.json,b,3,9e-07,1e-08,,\n");
  EXPECT_EQ(t.results.find("ensemble"), std::string::npos) << t.results;
}

}  // namespace
}  // namespace mortavel
