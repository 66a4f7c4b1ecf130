// FINALRES: the results block and its notes, exact text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/final_results.hpp"
#include "run/input_kinds.hpp"
#include "solver/derived_properties.hpp"
#include "support/captured_outputs.hpp"
#include "support/sample_conditions.hpp"

namespace mortavel {
namespace {

using testing::Captured;

FinalProperties sample_properties() {
  FinalProperties p;
  p.dt = 5.0e-7f;
  p.dr = 1.25e6f;
  p.rg = 1.5e-7f;
  p.volume = 2.0e-20f;
  p.tau = {1e-7f, 2e-7f, 4e-7f, 5e-7f, 8e-7f};
  p.s = 2.5f;
  // With these round values the expected block can be worked by hand. The harmonic mean, for
  // example, is 5 / (1e7 + 5e6 + 2.5e6 + 2e6 + 1.25e6) = 5 / 2.075e7 ≈ 2.410E-07 s.
  p.intrinsic_viscosity = 3.3f;
  return p;
}


const std::string block_top =
    "   Translational diffusion coefficient:  5.000E-07 cm2/s\n"
    "         Stokes (translational) radius:  4.292E-07 cm \n"
    "                    Radius of gyration:  1.500E-07 cm \n"
    "                                Volume:  2.000E-20 cm3\n"
    "      Rotational diffusion coefficient:  1.250E+06 s-1\n"
    "                   Relaxation time (1):  1.000E-07 s\n"
    "                   Relaxation time (2):  2.000E-07 s\n"
    "                   Relaxation time (3):  4.000E-07 s\n"
    "                   Relaxation time (4):  5.000E-07 s\n"
    "                   Relaxation time (5):  8.000E-07 s\n"
    "   Harm. mean relax.(correlation) time:  2.410E-07 s\n";
const std::string sedimentation =
    "             Sedimentation coefficient:  2.500E+00 svedberg\n";
// Only the log gets this closing line; the results file ends with the block or its notes.
const std::string log_end = "\n End of hydrodynamic calculations\n";

TEST(Finalres, ResultsBlock) {
  const std::string block =
      block_top + "                   Intrinsic viscosity:  3.300E+00 cm3/g\n" + sedimentation;
  // Every input kind and interaction in these rows must produce the same block, and nothing is
  // written to the console.
  const struct {
    const char* name;
    InputKind kind;
    Interaction inter;
  } rows[] = {
      {"bead model", InputKind::Beads, Interaction::Rpy},
      {"bead model, no interaction", InputKind::Beads, Interaction::FreeDraining},
      {"PIXBIT shells", InputKind::Voxels, Interaction::Rpy},
      {"PIXBIT shells, Oseen tensor", InputKind::Voxels, Interaction::Oseen},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Settings s;
    s.kind = row.kind;
    s.inter = row.inter;
    Captured cap;
    // The kind report and the derived values are built from the same conditions and properties
    // that are passed alongside them.
    write_final_results(s, kind_report(input_kind(row.kind)), testing::water_at_20c(), sample_properties(), derived_properties(testing::water_at_20c(), sample_properties()), cap.out);
    EXPECT_EQ(cap.res.str(), block);
    EXPECT_EQ(cap.log.str(), block + log_end);
    EXPECT_EQ(cap.console.str(), "");
  }
}

TEST(Finalres, NotesOnAssumedValuesInOrder) {
  SolutionConditions c = testing::water_at_20c();
  c.mw_computed = true;
  c.vbar_computed = true;
  c.rho_assumed = true;
  c.t_assumed = true;
  c.eta_assumed = true;
  // Each flag adds one note, always in the order MW, vbar, density, temperature, viscosity.
  const std::string notes =
      "      Molecular weight was calculated from the sequence in PDB file\n"
      "      Partial specific volume was calculated from the sequence in PDB file\n"
      "      Solution density assumed 1.00 g/cm3 (water, 20C)\n"
      "      Temperature assumed 293 K\n"
      "      Solution viscosity assumed 0.01 poise (water, 20C)\n";
  // The notes follow the results block.
  const std::string block =
      block_top + "                   Intrinsic viscosity:  3.300E+00 cm3/g\n" + sedimentation;
  Settings s;
  Captured cap;
  write_final_results(s, kind_report(input_kind(s.kind)), c, sample_properties(), derived_properties(c, sample_properties()), cap.out);
  EXPECT_EQ(cap.res.str(), block + notes);
  EXPECT_EQ(cap.log.str(), block + notes + log_end);

  // Clearing three flags leaves only the density and temperature notes, still in their fixed
  // relative order.
  c.mw_computed = c.vbar_computed = c.eta_assumed = false;
  Captured some;
  write_final_results(s, kind_report(input_kind(s.kind)), c, sample_properties(), derived_properties(c, sample_properties()), some.out);
  EXPECT_EQ(some.res.str(),
            block +
            "      Solution density assumed 1.00 g/cm3 (water, 20C)\n"
            "      Temperature assumed 293 K\n");
}

TEST(Finalres, DerivedValues) {
  // k T / (6 pi eta Dt) with k = 1.3805E-16 erg/K: 4.2917E-07 cm.
  EXPECT_NEAR(stokes_radius_cm(293.0, 0.01, 5.0e-7), 4.29173e-7, 1e-11);
  const std::array<Real, 5> equal = {3e-8f, 3e-8f, 3e-8f, 3e-8f, 3e-8f};
  // The times are floats, so the mean of equal times matches only to float rounding.
  EXPECT_NEAR(harmonic_mean_time(equal), 3e-8, 1e-6 * 3e-8);  // float times
  // 5 / (1/1 + 1/2 + 1/4 + 1/5 + 1/8) microseconds
  EXPECT_NEAR(harmonic_mean_time(sample_properties().tau), 5.0 / 2.075e7, 1e-14);
}

}  // namespace
}  // namespace mortavel
