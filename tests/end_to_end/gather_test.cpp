// mortavel-gather on the example's folder: one row for the case, its cells
// the values of the case's JSON file; another JSON file in the folder is left out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/captured_outputs.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> v;
  std::istringstream in(line + ",");
  for (std::string f; std::getline(in, f, ',');) v.push_back(f);
  return v;
}

TEST(Gather, ExampleFolderBecomesOneCsvRow) {
  const std::filesystem::path source = std::filesystem::path(MORTAVEL_SOURCE_DIR) / "examples/sphere";
  testing::ScratchDir dir;
  for (const char* f : {"mortavel.dat", "sphere.pix"}) std::filesystem::copy_file(source / f, f);
  ASSERT_EQ(testing::run_program(), 0) << read_file("console.txt");
  std::ofstream("other.json") << R"({"format": "something else"})";

  const std::string cmd = std::string(MORTAVEL_GATHER_EXE).append(" . -o table.csv 2> gather.txt");
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file("gather.txt");
  std::istringstream csv(read_file("table.csv"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(csv, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u);
  const auto header = fields_of(lines[0]);
  const auto row = fields_of(lines[1]);
  ASSERT_EQ(row.size(), header.size());

  const nlohmann::json j = nlohmann::json::parse(read_file("sphere.json"));
  struct Col { const char* column; nlohmann::json value; };
  const Col cols[] = {
      {"dt_cm2_s", j["properties"]["dt_cm2_s"]["value"]},
      {"rg_cm", j["properties"]["rg_cm"]["value"]},
      {"tau5_s", j["properties"]["tau5_s"]["value"]},
      {"sedimentation_svedberg", j["properties"]["sedimentation_svedberg"]["value"]},
      {"covolume_cm3", j["non_hydrodynamic"]["covolume"]["covolume_cm3"]},
      {"molecular_weight_da", j["settings"]["molecular_weight_da"]["value"]},
  };
  for (const auto& c : cols) {
    SCOPED_TRACE(c.column);
    std::size_t k = 0;
    while (k < header.size() && header[k] != c.column) ++k;
    ASSERT_LT(k, header.size());
    EXPECT_EQ(std::stof(row[k]), c.value.get<float>());
  }
  EXPECT_EQ(row[0], "sphere.json");
}

// An output that is one of the results files gathered (by its own name or
// another link to it) is refused, and the file keeps its results.
TEST(Gather, OutputThatIsAnInputIsRefused) {
  testing::ScratchDir dir;
  const std::string doc = R"({"format": "mortavel-results", "case": {"name": "a"}})";
  std::ofstream("a.json") << doc;
  std::filesystem::create_hard_link("a.json", "b.csv");
  for (const char* output : {"a.json", "./a.json", "b.csv"}) {
    SCOPED_TRACE(output);
    const std::string cmd =
        std::string(MORTAVEL_GATHER_EXE).append(" . -o ").append(output).append(" 2> gather.txt");
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(read_file("gather.txt").find("one of the files gathered"), std::string::npos)
        << read_file("gather.txt");
    EXPECT_EQ(read_file("a.json"), doc);
  }
}

// A file that cannot be read is left out, named, and the status is not 0;
// the other cases are still gathered. A temperature of 1e400 once gave the
// JSON library's message naming no file, and a looping link anywhere in the
// folder stopped the whole table.
TEST(Gather, UnreadableEntriesAreSkippedByNameAndCounted) {
  struct Row {
    const char* name;
    std::function<void()> make;
    const char* message;  // in the warning
  };
  const Row rows[] = {
      {"not JSON", [] { std::ofstream("broken.json") << "{"; }, "broken.json: not a JSON document"},
      {"number beyond single precision",
       [] { std::ofstream("broken.json") << R"({"format": "mortavel-results", "settings": {"temperature_k": {"value": 1e400}}})"; },
       "broken.json: a value cannot be read"},
      {"link that loops", [] { std::filesystem::create_symlink("broken.json", "broken.json"); },
       "broken.json: Too many levels of symbolic links"},
      {"unrelated looping link",
       [] { std::filesystem::create_symlink("loop", "loop"); }, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    std::ofstream("good.json") << R"({"format": "mortavel-results", "case": {"name": "good"}})";
    r.make();
    const std::string cmd = std::string(MORTAVEL_GATHER_EXE).append(" . > table.csv 2> gather.txt");
    const int status = std::system(cmd.c_str());
    const std::string warnings = read_file("gather.txt");
    if (r.message) {
      EXPECT_NE(status, 0);
      EXPECT_NE(warnings.find(r.message), std::string::npos) << warnings;
      EXPECT_NE(warnings.find(": skipped\n"), std::string::npos) << warnings;
    } else {
      EXPECT_EQ(status, 0) << warnings;
      EXPECT_EQ(warnings, "");
    }
    EXPECT_NE(read_file("table.csv").find("\ngood.json,good,"), std::string::npos) << read_file("table.csv");
  }
}

// --recursive finds the results of a workflow's case folders, named by their
// path below the folder; without it only the folder's own files. A link to a
// folder is not followed, so a link back up ends no walk in a loop.
TEST(Gather, RecursiveWalksTheFoldersBelow) {
  testing::ScratchDir dir;
  std::filesystem::create_directories("cases/a");
  std::filesystem::create_directories("cases/b/deeper");
  const auto results = [](const std::string& path, const std::string& name) {
    std::ofstream(path) << R"({"format": "mortavel-results", "case": {"name": ")" << name << R"("}})";
  };
  results("cases/top.json", "top");
  results("cases/a/a.json", "a");
  results("cases/b/deeper/b.json", "b");
  std::filesystem::create_directory_symlink("..", "cases/a/up");
  struct Row { const char* flags; const char* rows; };
  const Row rows[] = {
      {"", "top.json,top,"},
      {" --recursive", "a/a.json,a,|b/deeper/b.json,b,|top.json,top,"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    const std::string cmd = std::string(MORTAVEL_GATHER_EXE).append(" cases").append(r.flags)
                                .append(" > table.csv 2> gather.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file("gather.txt");
    std::istringstream csv(read_file("table.csv"));
    std::string line, got;
    std::getline(csv, line);  // the header
    while (std::getline(csv, line)) {
      if (!got.empty()) got += '|';
      got += line.substr(0, line.find(',', line.find(',') + 1) + 1);  // file and name
    }
    EXPECT_EQ(got, r.rows);
  }
}

// The table is written beside its place and renamed over it: a run that
// replaces an old table leaves no part of a table and no temporary file, and
// a place that cannot be written keeps nothing.
TEST(Gather, TablesAreWrittenWholeOrNotAtAll) {
  testing::ScratchDir dir;
  std::filesystem::create_directory("in");
  std::ofstream("in/a.json") << R"({"format": "mortavel-results", "case": {"name": "a"}})";
  std::ofstream("in/e-ensemble.json") << R"({"ensemble": "e", "models": 2, "values": {}})";
  std::ofstream("table.tsv") << "an older, longer table\n" << std::string(10000, 'x');
  const std::string gather = MORTAVEL_GATHER_EXE;
  ASSERT_EQ(std::system((gather + " in --tsv -o table.tsv --ensembles ens.csv 2> gather.txt").c_str()), 0)
      << read_file("gather.txt");
  EXPECT_EQ(read_file("table.tsv").substr(0, 11), "file\tname\tt");
  EXPECT_NE(read_file("table.tsv").find("\na.json\ta\t"), std::string::npos);
  EXPECT_EQ(read_file("ens.csv"), "file\tensemble\tmodels\ne-ensemble.json\te\t2\n");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 4);  // in/, table.tsv, ens.csv, gather.txt

  EXPECT_NE(std::system((gather + " in -o no/such/folder/t.csv 2> gather.txt").c_str()), 0);
  EXPECT_NE(read_file("gather.txt").find("no/such/folder/t.csv"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("no"));
}

}  // namespace
}  // namespace mortavel
