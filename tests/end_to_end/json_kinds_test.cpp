// The JSON results file of a bead-model case: the provenance of assumed
// conditions and of values of one bead model, a viscosity the iterative method
// does not compute, and no shell series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "support/captured_outputs.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

TEST(JsonKinds, BeadModelWithAssumedConditionsAndIterativeMethod) {
  testing::ScratchDir dir;
  testing::write_file("two.bea", "1.0E-08\n     2\n0. 0. 0. 5.\n20. 0. 0. 5.\n");
  // T and ETA negative: the default values, which the results file marks as assumed.
  testing::write_file("vanto.dat", "Two beads\npair\ntwo.bea\n-1.\n-1.\n1000.\n0.73\n1.0\n0\n0\n0\n0\n*\n");
  ASSERT_EQ(testing::run_program("--imode 11 --inter 4"), 0) << testing::read_file("console.txt");
  const nlohmann::json j = nlohmann::json::parse(testing::read_file("pair.json"));

  EXPECT_EQ(j["case"]["input_kind"], "bead_model");
  EXPECT_EQ(j["case"]["treatment"], "iterative");
  struct Row { const char* name; nlohmann::json got; const char* want; };
  const Row rows[] = {
      {"T assumed", j["settings"]["temperature_k"]["provenance"], "assumed"},
      {"eta assumed", j["settings"]["viscosity_poise"]["provenance"], "assumed"},
      {"M given", j["settings"]["molecular_weight_da"]["provenance"], "given"},
      {"Dt of the model", j["properties"]["dt_cm2_s"]["provenance"], "single_bead_model"},
      {"[eta] not computed", j["properties"]["intrinsic_viscosity_cm3_g"]["provenance"], "not_computed"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.got, r.want);
  }
  EXPECT_TRUE(j["properties"]["intrinsic_viscosity_cm3_g"]["value"].is_null());
  EXPECT_FALSE(j.contains("shell_series"));
  EXPECT_FALSE(j["settings"].contains("sigma_angstrom"));

  // Two spheres of radius 5 A, 20 A apart: Dt lies between that of one
  // sphere (kT / 6 pi eta a) and that of two free ones (half of it).
  const double t = j["settings"]["temperature_k"]["value"].get<double>();
  const double eta = j["settings"]["viscosity_poise"]["value"].get<double>();
  const double one_sphere = 1.380658e-16 * t / (6.0 * M_PI * eta * 5.0e-8);
  const double dt = j["properties"]["dt_cm2_s"]["value"].get<double>();
  EXPECT_LT(dt, one_sphere);
  EXPECT_GT(dt, 0.5 * one_sphere);
}

}  // namespace
}  // namespace mortavel
