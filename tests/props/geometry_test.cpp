// Longest distance, volume and radius of gyration of sphere models.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/constants.hpp"
#include "props/geometry.hpp"
#include "records/outputs.hpp"
#include "report/non_hydrodynamic_report.hpp"
#include "test_models.hpp"

namespace mortavel {
namespace {

using test::Spheres;

TEST(Longd, SmallModels) {
  Spheres one;
  one.add(1.0, 2.0, 3.0, 2.5);
  EXPECT_FLOAT_EQ(longest_distance(one.view()), 5.0f);  // a single sphere: its diameter

  Spheres two;
  two.add(0.0, 0.0, 0.0, 1.0);
  two.add(3.0, 4.0, 0.0, 2.0);  // centres 5 apart
  EXPECT_FLOAT_EQ(longest_distance(two.view()), 8.0f);

  Spheres inner;  // a small sphere inside a large one: the large diameter is not a pair value
  inner.add(0.0, 0.0, 0.0, 10.0);
  inner.add(1.0, 0.0, 0.0, 1.0);
  EXPECT_FLOAT_EQ(longest_distance(inner.view()), 12.0f);
}

// The pruned search must find exactly the value of the full double loop.
TEST(Longd, PrunedSearchEqualsFullLoop) {
  struct Row {
    const char* name;
    Spheres model;
  };
  const Row rows[] = {
      {"ball of equal spheres", test::packed_ball(12.0, 1.0)},
      {"box cloud, mixed radii", test::cloud(3000, 40.0, 25.0, 10.0, 0.5, 4.0, 7)},
      {"thin rod, oblique", test::rod(400, 1.5, 1.0, 2.0, -0.5)},
      {"far from the origin", test::cloud(2000, 3.0, 3.0, 3.0, 0.1, 0.2, 11, 1.0e4)},
      {"one huge sphere among small ones", [] {
         Spheres s = test::cloud(500, 10.0, 10.0, 10.0, 0.5, 0.5, 3);
         s.add(0.0, 0.0, 0.0, 30.0);
         return s;
       }()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(longest_pair_extent(row.model.view()), longest_pair_extent_direct(row.model.view()));
  }
}

TEST(Vrgld, SphereAndDumbbell) {
  const Real l = 1.0e-8f;
  Spheres one;
  one.add(5.0, 5.0, 5.0, 10.0);
  const SizeProperties p1 = size_properties(one.view(), l);
  const double a = 10.0e-8;
  EXPECT_NEAR(p1.volume_cm3, 4.0 / 3.0 * constants::pi_volume * a * a * a, 1e-6 * p1.volume_cm3);
  EXPECT_NEAR(p1.rg_cm, std::sqrt(0.6) * a, 1e-6 * p1.rg_cm);
  EXPECT_EQ(p1.longest_cm, 0.0);  // no pair

  // Two equal spheres at distance D: Rg^2 = 0.6 a^2 + (D/2)^2.
  Spheres two;
  two.add(0.0, 0.0, 0.0, 2.0);
  two.add(0.0, 6.0, 8.0, 2.0);
  const SizeProperties p2 = size_properties(two.view(), l);
  EXPECT_NEAR(p2.rg_cm, std::sqrt(0.6 * 4.0 + 25.0) * 1e-8, 1e-6 * p2.rg_cm);
  EXPECT_NEAR(p2.longest_cm, 14.0e-8, 1e-6 * p2.longest_cm);

  std::ostringstream log;
  records::Outputs out;
  out.log = &log;
  write_nonhydrodynamic_note(FillingSizeFound{size_properties(two.view(), l)}, out);
  EXPECT_EQ(log.str(),
            "                                Volume:  6.702E-23 cm3\n"
            "                    Radius of gyration:  5.235E-08 cm\n"
            "                      Longest distance:  1.400E-07 cm\n"
            "\n");
}

}  // namespace
}  // namespace mortavel
