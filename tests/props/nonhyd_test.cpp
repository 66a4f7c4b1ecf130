// The non-hydrodynamic step of a case: the automatic h ranges, the model and
// mode chosen per kind of input (through the kind's row), and its report lines.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "props/non_hydrodynamic.hpp"
#include "run/input_kinds.hpp"
#include "support/captured_outputs.hpp"
#include "support/structure_notes_text.hpp"
#include "support/run_stops.hpp"
#include "test_models.hpp"

namespace mortavel {
namespace {

// The values of the scattering and covolume lines of a case.
NonHydInput asked(int nh, Real hmax_per_cm, int ns, Real rmax_cm, long trials) {
  NonHydInput in;
  in.nh = nh;
  in.hmax_per_cm = hmax_per_cm;
  in.ns = ns;
  in.rmax_cm = rmax_cm;
  in.trials = trials;
  return in;
}

struct Case {
  const InputKindRow& kind;
  BeadModel beads;
  CaseModels models;
  PrimaryModel& primary = models.primary;
  ShellSeries series;
  FillingModel& filling = series.filling;
  HydroResult hr;
  RandomState rng;
  NonHydResult result;
  testing::Captured cap;
  std::ostringstream& console = cap.console;
  std::ostringstream& log = cap.log;
  std::ostringstream& res = cap.res;

  explicit Case(InputKind k) : kind(input_kind(k)) {}
  // The step of the kind, with the filling model the kind gives it.
  const FillingModel& run(const NonHydInput& input) {
    CaseInput case_input;
    CaseFilling case_filling(kind.build_filling, case_input, models, series, cap.out);
    result = kind.nonhydrodynamic(input, models, case_filling, beads, hr, rng, cap.out);
    kept_filling = case_filling.get();
    return kept_filling;
  }
  FillingModel kept_filling;
};

template <class Model>
void fill_with(Model& m, const test::Spheres& s) {
  m.x = s.x;
  m.y = s.y;
  m.z = s.z;
  m.r = s.r;
}

TEST(Nonhyd, AutomaticRangeFromTheRadiusOfGyration) {
  Case k(InputKind::Voxels);
  fill_with(k.filling, test::packed_ball(6.0, 1.0));
  k.hr.phys.rg_cm = 2.0e-7f;
  k.run(asked(-1, 0.0f, 0, 0.0f, 0));
  EXPECT_EQ(k.result.nh, 101);
  ASSERT_EQ(k.result.h.size(), 101u);
  EXPECT_EQ(k.result.h[0], 0.0f);
  EXPECT_FLOAT_EQ(k.result.h[1], 2.5e5f);
  EXPECT_FLOAT_EQ(k.result.h[100], 2.5e7f);
  ASSERT_EQ(k.result.p_h.size(), 101u);
  EXPECT_EQ(k.result.p_h[0], 1.0);
  EXPECT_TRUE(k.result.p_r.empty());
}

TEST(Nonhyd, AutomaticRangeFromTheSmallestBead) {
  Case k(InputKind::Beads);
  k.beads.add(0.0f, 0.0f, 0.0f, 3.0f);
  k.beads.add(10.0f, 0.0f, 0.0f, 0.013f);
  k.beads.unit_cm = 1e-7f;
  k.run(asked(-2, 0.0f, 0, 0.0f, 0));
  EXPECT_EQ(k.result.nh, 101);
  // 2 / (a_min L) in single precision, a_min L rounded first; the quotient
  // taken in double from the unrounded product is 1.53846144E9.
  EXPECT_EQ(k.result.hmax_per_cm, 1.53846157e9f);
  EXPECT_FLOAT_EQ(k.result.h[100], k.result.hmax_per_cm);
}

// Nothing asked: only the longest distance (of the scaled filling model), and
// the report lines in their order.
TEST(Nonhyd, VoxelCaseWithNothingAsked) {
  Case k(InputKind::Voxels);
  test::Spheres one;
  one.add(4.0, 4.0, 4.0, 2.0);
  fill_with(k.filling, one);
  k.run(asked(0, 0.0f, 0, 0.0f, 0));
  const double d = 2.0 * 2.0 * 1.105965 * 1e-8;
  EXPECT_NEAR(k.result.longest_distance_cm, d, 1e-6 * d);
  EXPECT_EQ(k.filling.r[0], 2.0f);  // the filling model itself is untouched
  EXPECT_EQ(k.console.str(),
            "\n"
            " Non-hydrodynamic calculations\n"
            "   * Radius of gyrations and volume (again)\n"
            "\n"
            " Non-hydrodynamic calculations for  primary hydrodynamic model\n"
            "   * Longest distance\n");
  EXPECT_EQ(k.res.str(), "                     Longest distance :  4.424E-08 cm\n\n");
  EXPECT_NE(k.log.str().find("                    Radius of gyration:"), std::string::npos);
  EXPECT_FALSE(k.result.has_covolume);
}

TEST(Nonhyd, BeadFileReportsTheLongestDistanceOnlyWithDistances) {
  Case quiet(InputKind::Beads);
  fill_with(quiet.beads, test::rod(5, 1.0, 1.0, 0.0, 0.0));
  quiet.run(asked(0, 0.0f, 0, 0.0f, 0));
  EXPECT_EQ(quiet.result.longest_distance_cm, 0.0f);
  EXPECT_EQ(quiet.res.str(), "");

  // A negative rmax ends the p(r) range at the longest distance.
  Case k(InputKind::Beads);
  fill_with(k.beads, test::rod(5, 1.0, 1.0, 0.0, 0.0));
  k.run(asked(0, 0.0f, 10, -1.0f, 0));
  EXPECT_NEAR(k.result.longest_distance_cm, 10.0e-8, 1e-14);
  EXPECT_EQ(k.result.rmax_cm, k.result.longest_distance_cm);
  ASSERT_EQ(k.result.p_r.size(), 10u);
  const std::string res = k.res.str();
  EXPECT_EQ(res.rfind("\n                     Longest distance :  1.000E-07 cm\n\n", 0), 0u);
  EXPECT_NEAR(test::number_after(res, "(RMAX-RMIN)*SUM(p(R))="), 1.0, 0.01);
}

// Filling models of up to 5000 minibeads are spheres (P(h) printed first),
// larger ones points (p(r) printed first).
TEST(Nonhyd, FillingModeBySize) {
  for (int n : {5000, 5001}) {
    SCOPED_TRACE(n);
    Case k(InputKind::Voxels);
    test::Spheres s = test::cloud(n, 40.0, 40.0, 40.0, 1.0, 1.0, 17);
    fill_with(k.filling, s);
    k.run(asked(2, 1.0e6f, 2, 1.0e-6f, 0));
    const std::string res = k.res.str();
    const auto ph = res.find("Calculation of scattering form factor");
    const auto pr = res.find("Distribution of distances");
    ASSERT_NE(ph, std::string::npos);
    ASSERT_NE(pr, std::string::npos);
    EXPECT_EQ(ph < pr, n <= 5000);
  }
}

TEST(Nonhyd, CovolumeLinesAndRefusal) {
  Case k(InputKind::Voxels);
  test::Spheres one;
  one.add(5.0, 5.0, 5.0, 10.0 / 1.105965);  // scaled to radius 10 in the branch
  fill_with(k.filling, one);
  k.run(asked(0, 0.0f, 0, 0.0f, 20000));
  ASSERT_TRUE(k.result.has_covolume);
  const double exact = 8.0 * 4.0 / 3.0 * M_PI * 1000.0 * 1e-24;
  EXPECT_NEAR(k.result.covolume_cm3, exact, 3.0 * k.result.covolume_error_cm3 + 1e-6 * exact);
  const std::string res = k.res.str();
  EXPECT_NE(res.find("\n\n          Monte Carlo simulation of covolume of bead models\n"
                     "          Number of trials=     20000 divided into 10 subsets\n"
                     "               Covolume= "),
            std::string::npos);

  Case big(InputKind::Voxels);
  fill_with(big.filling, test::cloud(6001, 100.0, 100.0, 100.0, 1.0, 1.0, 3));
  big.run(asked(0, 0.0f, 0, 0.0f, 100));
  EXPECT_FALSE(big.result.has_covolume);
  EXPECT_EQ(big.result.covolume_cm3, 0.0f);
  EXPECT_NE(big.console.str().find(" ERROR IN COVOL SUBROUTINE. NUMBER OF BEAD EQUAL TO 6001\n"), std::string::npos);
  EXPECT_NE(big.res.str().find("Number of trials=       100"), std::string::npos);
  EXPECT_EQ(big.res.str().find("Covolume="), std::string::npos);
}

TEST(Nonhyd, SingleHValueIsZero) {
  Case k(InputKind::Beads);
  fill_with(k.beads, test::rod(3, 1.0, 0.0, 1.0, 0.0));
  k.run(asked(1, 5.0e7f, 0, 0.0f, 0));
  ASSERT_EQ(k.result.h.size(), 1u);
  EXPECT_EQ(k.result.h[0], 0.0f);
  ASSERT_EQ(k.result.p_h.size(), 1u);
  EXPECT_NEAR(k.result.p_h[0], 1.0, 1e-12);
}

TEST(Nonhyd, MoreHValuesThanTheScatteringTakesStopTheRun) {
  Case many(InputKind::Voxels);
  fill_with(many.filling, test::rod(3, 1.0, 1.0, 0.0, 0.0));
  EXPECT_TRUE(testing::stops_the_run(many.cap.out, [&] { many.run(asked(501, 1.0e7f, 0, 0.0f, 0)); }));
  EXPECT_NE(many.console.str().find("***ERROR NH="), std::string::npos) << many.console.str();
}

// Subunit structures: the filling model is built for the scattering. With no
// distance intervals there is no p(r) and the unread rmax is never used; with
// neither h values nor intervals nothing is computed, cleanly.
TEST(Nonhyd, SubunitFillingModelAndNoDistanceIntervals) {
  std::istringstream file("1\n1 0 0 0 0 0 20 10\n1\n0 0 25 3\n");
  testing::Captured read;
  const SubunitStructure s = read_subunit_file(file, "bodies.txt", testing::StructureNotesInto{read});
  struct Row { const char* name; int nh; int ns; Real rmax; };
  const Row rows[] = {
      {"h values, no intervals, rmax never read", 11, 0, 1.0e30f},
      {"nothing asked", 0, 0, 1.0e30f},
      {"intervals up to the longest distance", 0, 10, -1.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Case k(InputKind::Subunits);
    fill_with(k.beads, test::packed_ball(6.0, 1.0));
    k.hr.phys.rg_cm = 1.0e-7f;
    k.models.subunits = s;
    const FillingModel& filled = k.run(asked(r.nh, 1.0e7f, r.ns, r.rmax, 0));
    EXPECT_GT(filled.size(), 1500);
    EXPECT_EQ(filled.r.back(), 3.0f);  // the extra bead, last, with its radius
    EXPECT_EQ(static_cast<int>(k.result.p_h.size()), std::max(r.nh, 0));
    EXPECT_EQ(static_cast<int>(k.result.p_r.size()), std::max(r.ns, 0));
    for (double p : k.result.p_h) EXPECT_TRUE(std::isfinite(p));
    for (Real p : k.result.p_r) EXPECT_TRUE(std::isfinite(p));
    if (r.ns > 0) {
      EXPECT_EQ(k.result.rmax_cm, k.result.longest_distance_cm);
    }
  }
}

}  // namespace
}  // namespace mortavel
