// Models, chains and assemblies of atomic files named on the command line:
// --each-model runs every model as its own case and sums them up, --chains
// reads some chains, --assembly builds a biological assembly. Each is held
// to a run of a file that holds the same atoms outright.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using nlohmann::json;
using testing::read_file;
using testing::run_program;
using testing::write_file;

const std::string data_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";

void copy_fixture(const std::string& name) { std::filesystem::copy_file(data_dir + name, name); }

json read_json(const std::string& path) { return json::parse(read_file(path)); }

// What a case computed: its properties, derived values, conditions and
// diffusion matrix, without its names.
json results_of(const json& doc) {
  EXPECT_TRUE(doc["properties"].is_object() && doc["derived"].is_object());
  return json{{"properties", doc["properties"]},
              {"derived", doc["derived"]},
              {"settings", doc["settings"]},
              {"diffusion_matrix", doc["diffusion_matrix"]},
              {"shell_series", doc["shell_series"]}};
}

// Fewer shells than the automatic search: the tests compare runs, not values.
const std::string shells = "--sigma 1.6:2.8:4 ";

TEST(Ensemble, ErrorsNameTheOptionAndTheFile) {
  struct Row {
    const char* args;
    const char* fixture;  // copied into the working folder, or none
    int status;
    std::vector<const char*> said;
  };
  const Row rows[] = {
      {"--chains A,Q 1ubq.pdb", "1ubq.pdb", 1, {"1ubq.pdb", "--chains", "chain Q", "its chains: A)"}},
      {"--chains B 1ubq.cif", "1ubq.cif", 1, {"1ubq.cif", "--chains", "chain B", "its chains: A)"}},
      {"--assembly 9 1ubq_2fold.pdb", "1ubq_2fold.pdb", 1,
       {"1ubq_2fold.pdb", "--assembly 9", "no such assembly", "assemblies: 1, 2"}},
      {"--assembly 9 1ubq_2fold.cif", "1ubq_2fold.cif", 1, {"1ubq_2fold.cif", "--assembly 9", "assemblies: 1, 2"}},
      {"--assembly 1 2k39_truncated.pdb", "2k39_truncated.pdb", 1,
       {"2k39_truncated.pdb", "--assembly 1", "defines no biological assembly"}},
      {"--chains A,,B 1ubq.pdb", "1ubq.pdb", 2, {"--chains A,,B"}},
      {"--each-model --all-models 1ubq.pdb", "1ubq.pdb", 2, {"--each-model", "--all-models"}},
      {"--each-model --mass 1kDa --vbar 0.73 sphere.pix", nullptr, 2, {"sphere.pix", "--each-model"}},
      {"--assembly 1 --mass 1kDa --vbar 0.73 sphere.pix", nullptr, 2, {"sphere.pix", "--assembly"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    testing::ScratchDir dir;
    if (row.fixture) copy_fixture(row.fixture);
    EXPECT_EQ(run_program(row.args), row.status);
    const std::string console = read_file("console.txt");
    for (const char* text : row.said) EXPECT_NE(console.find(text), std::string::npos) << console;
  }
}

TEST(Ensemble, OneModelIsANoteAndRunsUnderTheFileName) {
  testing::ScratchDir dir;
  copy_fixture("1ubq.pdb");
  ASSERT_EQ(run_program(shells + "--each-model 1ubq.pdb"), 0) << read_file("console.txt");
  EXPECT_NE(read_file("console.txt").find("1ubq.pdb holds one model: --each-model runs it as one case"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("1ubq.json"));
  EXPECT_FALSE(std::filesystem::exists("1ubq-m01.json"));
  EXPECT_FALSE(std::filesystem::exists("1ubq-ensemble.json"));
}

// The mean and the sample standard deviation of `values`.
std::pair<double, double> mean_and_sd(const std::vector<double>& values) {
  double sum = 0.0;
  for (double v : values) sum += v;
  const double mean = sum / static_cast<double>(values.size());
  double squares = 0.0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return {mean, std::sqrt(squares / static_cast<double>(values.size() - 1))};
}

TEST(Ensemble, EachModelIsACaseAndTheMeanIsOverTheModels) {
  testing::ScratchDir dir;
  copy_fixture("2k39_truncated.pdb");
  ASSERT_EQ(run_program(shells + "--each-model 2k39_truncated.pdb"), 0) << read_file("console.txt");
  const std::vector<std::string> names = {"2k39_truncated-m01", "2k39_truncated-m02", "2k39_truncated-m03"};
  std::vector<json> models;
  for (const std::string& name : names) models.push_back(read_json(name + ".json"));
  const json ensemble = read_json("2k39_truncated-ensemble.json");
  EXPECT_EQ(ensemble["models"], 3);
  EXPECT_EQ(ensemble["model_names"], json(names));
  // The models differ: each case read its own model.
  EXPECT_NE(models[0]["properties"]["rg_cm"], models[1]["properties"]["rg_cm"]);
  EXPECT_NE(models[1]["properties"]["rg_cm"], models[2]["properties"]["rg_cm"]);

  // Each value recomputed from the models' files, in the table's unit.
  struct Value {
    const char* label;
    const char* part;
    const char* field;
    double scale;
    const char* unit;
  };
  const Value values[] = {
      {"Dt", "properties", "dt_cm2_s", 1e7, "1e-7 cm2/s"},
      {"Rh", "derived", "stokes_radius_angstrom", 1.0, "A"},
      {"s20,w", "derived", "s20w_svedberg", 1.0, "S"},
      {"Rg", "properties", "rg_cm", 1e8, "A"},
      {"tau_c", "derived", "tau_c_s", 1e9, "ns"},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(v.label);
    std::vector<double> xs;
    for (const json& m : models) {
      const json& entry = m[v.part][v.field];
      xs.push_back((entry.is_object() ? entry["value"].get<double>() : entry.get<double>()) * v.scale);
    }
    const auto [mean, sd] = mean_and_sd(xs);
    const json& got = ensemble["values"][v.label];
    ASSERT_TRUE(got.is_object()) << ensemble.dump(1);
    // The files hold single-precision values.
    EXPECT_NEAR(got["mean"].get<double>(), mean, 1e-6 * std::abs(mean));
    EXPECT_NEAR(got["sd"].get<double>(), sd, 1e-4 * sd + 1e-6 * std::abs(mean));
    EXPECT_GT(sd, 0.0);
    EXPECT_EQ(got["unit"], v.unit);
    EXPECT_EQ(got["models"], 3);
  }
  EXPECT_NE(read_file("console.txt").find("2k39_truncated: mean and standard deviation over 3 models"),
            std::string::npos);

  // Model 1 is the model a plain run reads.
  testing::ScratchDir plain;
  copy_fixture("2k39_truncated.pdb");
  ASSERT_EQ(run_program(shells + "2k39_truncated.pdb"), 0) << read_file("console.txt");
  EXPECT_EQ(results_of(read_json("2k39_truncated.json")), results_of(models[0]));
}

TEST(Ensemble, TheModelsOfAnMmcifFileAreThoseOfItsPdbTwin) {
  std::vector<json> from_pdb, from_cif;
  for (const char* file : {"2k39_truncated.pdb", "2k39_truncated.cif"}) {
    testing::ScratchDir dir;
    copy_fixture(file);
    ASSERT_EQ(run_program(shells + "--each-model " + file), 0) << read_file("console.txt");
    for (const char* m : {"-m01", "-m02", "-m03"}) {
      (std::string(file).ends_with(".pdb") ? from_pdb : from_cif)
          .push_back(results_of(read_json(std::string("2k39_truncated") + m + ".json")));
    }
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(from_pdb[k], from_cif[k]) << "model " << k + 1;
}

// A model that cannot be read fails alone: the others run, the mean is over
// them, and the run ends with status 1.
TEST(Ensemble, AModelThatFailsFailsAlone) {
  testing::ScratchDir dir;
  // Model 2 of the NMR entry with its chain renamed B: --chains A finds
  // nothing there.
  std::istringstream in(read_file(data_dir + "2k39_truncated.pdb"));
  std::string text;
  int model = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("MODEL", 0) == 0) ++model;
    if (model == 2 && line.rfind("ATOM", 0) == 0 && line.size() > 21) line[21] = 'B';
    text += line + "\n";
  }
  write_file("nmr.pdb", text);
  EXPECT_EQ(run_program(shells + "--each-model --chains A nmr.pdb"), 1);
  const std::string console = read_file("console.txt");
  EXPECT_NE(console.find("chain A is not in the file (its chains: B)"), std::string::npos) << console;
  EXPECT_TRUE(std::filesystem::exists("nmr-m01.json"));
  EXPECT_FALSE(std::filesystem::exists("nmr-m02.json"));
  EXPECT_TRUE(std::filesystem::exists("nmr-m03.json"));
  const json ensemble = read_json("nmr-ensemble.json");
  EXPECT_EQ(ensemble["model_names"], json({"nmr-m01", "nmr-m03"}));
  EXPECT_EQ(ensemble["values"]["Rg"]["models"], 2);
}

// The results of `args` on `file` (copied from the fixtures), the case's
// JSON document named `name`.
json results_of_run(const std::string& args, const std::string& file, const std::string& name) {
  testing::ScratchDir dir;
  copy_fixture(file);
  EXPECT_EQ(run_program(shells + args + " " + file), 0) << read_file("console.txt");
  return read_json(name + ".json");
}

TEST(Ensemble, AnAssemblyIsTheFileThatHoldsItsChains) {
  // Assembly 2 of a one-chain file, a two-fold dimer, against the dimer
  // built by gemmi from the same operators with the sequence of both chains.
  const json built = results_of_run("", "1ubq_2fold_built.pdb", "1ubq_2fold_built");
  const json monomer = results_of_run("", "1ubq.pdb", "1ubq");
  struct Row {
    const char* args;
    const char* file;
    bool is_dimer;
  };
  const Row rows[] = {
      {"--assembly 2", "1ubq_2fold.pdb", true},
      {"--assembly 2", "1ubq_2fold.cif", true},
      {"--assembly 1", "1ubq_2fold.pdb", false},
      // One chain of the dimer, with its own sequence only, is the monomer.
      {"--chains A", "1ubq_2fold_built.pdb", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.args) + " " + row.file);
    const std::string name = std::filesystem::path(row.file).stem().string();
    const json got = results_of_run(row.args, row.file, name);
    EXPECT_EQ(results_of(got), results_of(row.is_dimer ? built : monomer));
  }
  // The mass of the dimer is twice that of the chain, from the sequence.
  EXPECT_NEAR(built["settings"]["molecular_weight_da"]["value"].get<double>(),
              2.0 * monomer["settings"]["molecular_weight_da"]["value"].get<double>(), 1.0);
}

}  // namespace
}  // namespace mortavel
