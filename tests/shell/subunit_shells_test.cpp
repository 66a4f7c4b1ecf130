// Shells and filling models built on the surfaces of subunit bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "records/run_stop.hpp"
#include "report/non_hydrodynamic_report.hpp"
#include "report/shell_report.hpp"
#include "shell/sigma_bounds.hpp"
#include "shell/subunit_shells.hpp"
#include "support/captured_outputs.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// Parses a subunit file from text. Reader notes go into a Captured that is dropped on return, so
// only the structure is kept. "bodies.txt" is the file name that later error lines quote.
SubunitStructure structure(const std::string& text) {
  Captured o;
  std::istringstream in(text);
  return read_subunit_file(in, "bodies.txt", testing::StructureNotesInto{o});
}

// Brute-force check over every pair, O(n²). It keeps the smallest squared distance and takes one
// square root at the end. With fewer than two beads it returns sqrt(1e30) = 1e15.
double closest_pair(const BeadModel& b) {
  double d2 = 1e30;
  for (int i = 0; i < b.size(); ++i)
    for (int j = i + 1; j < b.size(); ++j) {
      const double dx = b.x[i] - b.x[j], dy = b.y[i] - b.y[j], dz = b.z[i] - b.z[j];
      d2 = std::min(d2, dx * dx + dy * dy + dz * dz);
    }
  return std::sqrt(d2);
}

// Checks body_rotation on both poles, on theta just below, at and above 90, and on several
// azimuths. The third column must be the unit axis (sin θ cos φ, sin θ sin φ, cos θ). The columns
// must be orthonormal, and the determinant must be +1.
TEST(BodyRotation, ProperRotationWithTheAxisAsThirdColumnForEveryDirection) {
  const double deg = 3.14159265358979 / 180.0;
  for (double theta : {0.0, 30.0, 89.999, 90.0, 90.001, 135.0, 180.0}) {
    for (double phi : {0.0, 45.0, 90.0, 180.0, 270.0}) {
      SCOPED_TRACE(std::to_string(theta) + " " + std::to_string(phi));
      const Rotation m = body_rotation(theta * deg, phi * deg);
      EXPECT_NEAR(m[0][2], std::sin(theta * deg) * std::cos(phi * deg), 1e-12);
      EXPECT_NEAR(m[1][2], std::sin(theta * deg) * std::sin(phi * deg), 1e-12);
      EXPECT_NEAR(m[2][2], std::cos(theta * deg), 1e-12);
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
          double dot = 0.0;
          // Dot product of columns a and b: together these check that mᵀm is the identity.
          for (int r = 0; r < 3; ++r) dot += m[r][a] * m[r][b];
          EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
        }
      // Cofactor expansion along the first row. An orthonormal matrix has determinant ±1, and only
      // +1 excludes a reflection.
      const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
      EXPECT_NEAR(det, 1.0, 1e-12);
    }
  }
}

// A prolate body lying in the xy-plane (theta = 90) must point along its
// azimuth, with every minibead finite.
TEST(SubunitShell, BodyInTheXyPlaneIsPlacedAlongItsAzimuth) {
  for (const char* phi : {"0", "30", "90"}) {
    SCOPED_TRACE(phi);
    // Type-1 body centred at (5, 6, 7), with theta 90 and the given phi. The 30 and 10 are the
    // bounds the along and across checks below test against.
    const SubunitStructure s = structure(std::string("1\n1 5 6 7 90 ") + phi + " 30 10\n0\n");
    const BeadModel b = subunit_shell(s, 1.5f);
    ASSERT_GT(b.size(), 100);
    const double p = std::stod(phi) * 3.1416 / 180.0;
    const double ux = std::cos(p), uy = std::sin(p);
    double along = 0.0, across = 0.0;
    for (int i = 0; i < b.size(); ++i) {
      ASSERT_TRUE(std::isfinite(b.x[i]) && std::isfinite(b.y[i]) && std::isfinite(b.z[i]));
      const double dx = b.x[i] - s.bodies[0].x, dy = b.y[i] - s.bodies[0].y,
                   dz = b.z[i] - s.bodies[0].z;
      // t is the offset projected on the expected axis (cos φ, sin φ, 0). The across distance is
      // the perpendicular part, sqrt(|d|² − t²). It is clamped at 0 because rounding can make the
      // difference slightly negative for beads on the axis, such as the poles.
      const double t = dx * ux + dy * uy;
      along = std::max(along, std::abs(t));
      across = std::max(across, std::sqrt(std::max(0.0, dx * dx + dy * dy + dz * dz - t * t)));
    }
    EXPECT_NEAR(along, 30.0, 1e-3);   // the poles
    EXPECT_LE(across, 10.0 + 1e-3);   // nothing outside the equator
    EXPECT_GT(across, 9.5);
  }
}

// Checks both the set of distinct ring heights and that every minibead lies on the sphere of
// radius 10.
TEST(SubunitShell, SphereRingsAndPoles) {
  // R = 10, sigma = 1: rings at z = +-1, +-3, ..., +-9 and the two poles.
  const SubunitStructure s = structure("1\n1 0 0 0 0 0 10 10\n0\n");
  const BeadModel b = subunit_shell(s, 1.0f);
  std::vector<double> heights;
  // Rounding to 0.001 merges float noise within a ring, so unique() leaves one height per ring.
  for (Real z : b.z) heights.push_back(std::round(z * 1000.0) / 1000.0);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  const std::vector<double> expected{-10, -9, -7, -5, -3, -1, 1, 3, 5, 7, 9, 10};
  EXPECT_EQ(heights, expected);
  for (int i = 0; i < b.size(); ++i) {
    const double r = std::sqrt(b.x[i] * b.x[i] + b.y[i] * b.y[i] + b.z[i] * b.z[i]);
    EXPECT_NEAR(r, 10.0, 1e-3);
  }
}

// Type 2 against type 4, with radius 8 and |z| at most 20. A minibead closer than 7.5 to the axis
// cannot lie on the side wall, so it must belong to an end cap. The open cylinder must have none
// of these, and the closed one more than 20.
TEST(SubunitShell, OpenCylinderHasNoCapsClosedCylinderHas) {
  const BeadModel open = subunit_shell(structure("1\n2 0 0 0 0 0 20 8\n0\n"), 1.0f);
  const BeadModel closed = subunit_shell(structure("1\n4 0 0 0 0 0 20 8\n0\n"), 1.0f);
  auto inner = [](const BeadModel& b) {
    int n = 0;
    for (int i = 0; i < b.size(); ++i)
      if (std::hypot(b.x[i], b.y[i]) < 7.5) ++n;
    return n;
  };
  EXPECT_EQ(inner(open), 0);
  EXPECT_GT(inner(closed), 20);
  for (const BeadModel* b : {&open, &closed})
    for (Real z : b->z) EXPECT_LE(std::abs(z), 20.0f + 1e-4f);
}

// The last body's 0.5 length is shorter than the 1.2 spacing, so it tests the degenerate ring
// case. The 1e-5 relative slack allows for float rounding of distances that equal sigma exactly.
TEST(SubunitShell, NoTwoMinibeadsCloserThanSigmaAcrossAndWithinBodies) {
  // Overlapping bodies of every type, and a cylinder shorter than the ring
  // spacing.
  const SubunitStructure s = structure(
      "5\n1 0 0 0 30 40 20 8\n2 10 0 0 90 0 15 6\n3 0 12 0 60 120 12 5\n4 0 0 12 90 90 18 7\n"
      "4 20 20 20 0 0 0.5 6\n0\n");
  const BeadModel b = subunit_shell(s, 1.2f);
  ASSERT_GT(b.size(), 500);
  // Holding for every pair means that overlap removal also separates minibeads of different
  // bodies.
  EXPECT_GT(closest_pair(b), 1.2 * (1 - 1e-5));
}

// Two radius-10 spheres with centres 19.5 apart overlap by 0.5. Minibeads at distance 10 from the
// second centre are counted as the second body's. The second body must keep all n1 of a lone
// sphere, while the first loses some but fewer than 30.
TEST(SubunitShell, TouchingBodiesLoseOnlyTheFirstBodysOverlaps) {
  const SubunitStructure one = structure("1\n1 0 0 0 0 0 10 10\n0\n");
  const SubunitStructure two = structure("2\n1 0 0 0 0 0 10 10\n1 19.5 0 0 0 0 10 10\n0\n");
  const int n1 = subunit_shell(one, 1.0f).size();
  const BeadModel b = subunit_shell(two, 1.0f);
  int first = 0, second = 0;
  for (int i = 0; i < b.size(); ++i) {
    const double dx = b.x[i] - two.bodies[1].x;
    const double d = std::sqrt(dx * dx + b.y[i] * b.y[i] + b.z[i] * b.z[i]);
    (std::abs(d - 10.0) < 1e-3 ? second : first)++;
  }
  EXPECT_EQ(second, n1);
  EXPECT_LT(first, n1);
  EXPECT_GT(first, n1 - 30);
}

// A radius-2 closed cylinder builds with sigma 2.0 but ends the case (CaseStop) with sigma 2.5. So
// sigma equal to the radius is still accepted.
TEST(SubunitShell, ClosedCylinderThinnerThanSigmaEndsTheCase) {
  const SubunitStructure s = structure("1\n4 0 0 0 0 0 20 2\n0\n");
  EXPECT_NO_THROW(subunit_shell(s, 2.0f));
  try {
    subunit_shell(s, 2.5f);
    ADD_FAILURE() << "built";
  } catch (const CaseStop& e) {
    Captured o;
    e.write(o.out);
    EXPECT_NE(o.console.str().find("is larger than the radius"), std::string::npos) << o.console.str();
  }
}

// A minibead radius far too small for the bodies stops the run before the
// rings use up memory; the ring counts are never converted from quotients
// beyond an int (1e-30 gives quotients near 1e31).
TEST(SubunitShell, MinibeadsFarTooSmallForTheBodiesStopTheRun) {
  struct Row { const char* name; const char* bodies; Real sigma; };
  // Each row must throw RunStop, which stops the whole run rather than one case. If nothing is
  // thrown, ADD_FAILURE records it. Another exception type makes the test fail as an error.
  const Row rows[] = {
      {"ellipsoid", "1\n1 0 0 0 0 0 10 6\n0\n", 1.0e-3f},
      {"flat ellipsoid", "1\n3 0 0 0 0 0 10 6\n0\n", 1.0e-30f},
      {"open cylinder", "1\n2 0 0 0 0 0 10 6\n0\n", 1.0e-30f},
      {"closed cylinder", "1\n4 0 0 0 0 0 10 6\n0\n", 1.0e-30f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const SubunitStructure s = structure(r.bodies);
    try {
      subunit_shell(s, r.sigma);
      ADD_FAILURE() << "built";
    } catch (const RunStop& e) {
      Captured o;
      e.write(o.out);
      EXPECT_NE(o.console.str().find(" A SUBUNIT WOULD HOLD MORE THAN  1000000 MINIBEADS\n"
                                     "   SIGMAMIN (lowest shell minibead radius) must be increased\n"),
                std::string::npos)
          << o.console.str();
    }
  }
}

// The two extra beads come after the subunit minibeads, in file order. They keep their own radii,
// 3 and 4.5, while the first minibead has radius sigma, 1.0. The shell's rg must match the
// structure's rg2.
TEST(SubunitShell, ExtraBeadsKeepTheirRadiiInTheShellAndItsBeadModel) {
  const SubunitStructure s = structure("1\n1 0 0 0 0 0 10 10\n2\n20 0 0 3\n-20 0 0 4.5\n");
  const Shell shell = subunit_shell_model(s, 1.0f);
  const BeadModel b = shell.beads();
  ASSERT_GT(b.size(), 2);
  EXPECT_EQ(b.r[b.size() - 2], 3.0f);
  EXPECT_EQ(b.r[b.size() - 1], 4.5f);
  EXPECT_EQ(b.r[0], 1.0f);
  EXPECT_NEAR(shell.rg, std::sqrt(s.rg2), 1e-4);
}

TEST(SubunitFilling, SphereGivesAboutTheRequestedMinibeadsInside) {
  const SubunitStructure s = structure("1\n1 3 4 5 0 0 20 20\n0\n");
  const FillingModel f = subunit_filling(s, 2000, "bodies.txt", [](const SubunitFillingNote&) {});
  EXPECT_GT(f.size(), 1700);
  EXPECT_LT(f.size(), 2300);
  // The exponent is 0.333, not 1/3. Because the loop compares radii with EXPECT_EQ, the filling
  // must compute this exact expression before rounding to Real.
  const double sigma = std::pow(0.17904890 * s.volume / 2000, 0.333);
  for (int i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f.r[i], static_cast<Real>(sigma));
    // Filling coordinates and body centres share one frame, which is shifted by s.translation, as
    // the next test shows. Distance² under 400 keeps every minibead inside the radius-20 sphere.
    const double dx = f.x[i] - s.bodies[0].x, dy = f.y[i] - s.bodies[0].y, dz = f.z[i] - s.bodies[0].z;
    EXPECT_LT(dx * dx + dy * dy + dz * dz, 400.0 + 1e-3);
  }
}

// With theta 90 and phi 0, the axis lies along x, so the half-thickness 10 bounds |x − centre|.
// The three extra beads are excluded from that loop because they are last.
TEST(SubunitFilling, FlatBodyInTheXyPlaneAndExtraBeadsLast) {
  // A type-3 body of radius 30 and half-thickness 10, its axis along x.
  const SubunitStructure s = structure("1\n3 0 0 0 90 0 30 10\n3\n50 0 0 2\n60 0 0 3\n70 0 0 4\n");
  Captured o;
  const FillingModel f = subunit_filling(
      s, 2000, "bodies.txt", [&](const SubunitFillingNote& n) { write_subunit_filling_note(n, o.out); });
  ASSERT_GT(f.size(), 1000);
  for (int i = 0; i < f.size() - 3; ++i) {
    ASSERT_TRUE(std::isfinite(f.x[i]));
    EXPECT_LT(std::abs(f.x[i] - s.bodies[0].x), 10.0f);
  }
  EXPECT_EQ(f.r[f.size() - 1], 4.0f);
  // The first extra bead's x equals s.bodies[1].x, so the extras follow the body in s.bodies.
  // Adding s.translation[0] gives back the 50 from the file.
  EXPECT_EQ(f.x[f.size() - 3], s.bodies[1].x);
  EXPECT_NEAR(f.x[f.size() - 3] + s.translation[0], 50.0, 1e-4);
  EXPECT_NE(o.console.str().find("     Number of extra beads added to filling model:   3\n"),
            std::string::npos);
}

// A subunit far thinner than the structure is large (or than itself is
// long) sets a filling minibead so small that its lattice would take hours
// to scan: the case ends at once, naming the file and the subunit, and what
// the building did before comes first.
TEST(SubunitFilling, LatticeFarTooLargeEndsTheCase) {
  struct Row { const char* name; const char* bodies; const char* subunit; };
  // The third row fails on its second subunit, so the error must name subunit 2, not the first.
  const Row rows[] = {
      {"closed cylinder 1e-30 long", "1\n4 0 0 0 0 0 1e-30 10\n0\n", "subunit   1"},
      {"ellipsoid of semi-axes 1e-6 and 1e6", "1\n1 0 0 0 0 0 1e-6 1e6\n0\n", "subunit   1"},
      {"tiny sphere, then a flat closed cylinder",
       "2\n1 0 0 0 0 0 1e-3 1e-3\n4 50 0 0 0 0 1e-30 10\n0\n", "subunit   2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const SubunitStructure s = structure(r.bodies);
    std::vector<SubunitFillingNote> notes;
    try {
      subunit_filling(s, 2000, "bodies.txt",
                      [&](const SubunitFillingNote& n) { notes.push_back(n); });
      ADD_FAILURE() << "built";
    } catch (const CaseStop& e) {
      Captured o;
      e.write(o.out);
      const std::string console = o.console.str();
      // find(...) == 0 requires the error to start the console output. It must name the file and
      // the subunit.
      EXPECT_EQ(console.find(" *** ERROR: bodies.txt, " + std::string(r.subunit) +
                             ":\n     its filling lattice for the minibead radius"),
                0u)
          << console;
      EXPECT_NE(console.find("above the limit of  2.00E+09"), std::string::npos) << console;
    }
    // Notes arrive through the callback before the throw. The first must be SubunitFillingStarted,
    // so the report of what was built comes before the error.
    ASSERT_FALSE(notes.empty());
    EXPECT_TRUE(std::holds_alternative<SubunitFillingStarted>(notes.front()));
  }
}

TEST(SubunitBounds, SearchFindsBothRangesOnAnEllipsoid) {
  const SubunitStructure s = structure("1\n1 0 0 0 0 0 60 20\n2\n0 0 70 5\n0 0 -70 5\n");
  Captured o;
  const Settings settings;
  ShellReport lines(settings, o.out, nullptr);
  // Asked for 400–500 and 1800–2000, the search reports ranges lowered by 2, which is the number
  // of extra beads in the file. The count it returns must equal what subunit_shell builds at that
  // radius.
  const SigmaBounds f = search_subunit_shell_counts({400, 500}, {1800, 2000}, 2000, s, lines);
  EXPECT_GT(f.sigmamax_minibeads, 398);
  EXPECT_LE(f.sigmamax_minibeads, 498);
  EXPECT_GT(f.sigmamin_minibeads, 1798);
  EXPECT_LE(f.sigmamin_minibeads, 1998);
  EXPECT_EQ(subunit_shell(s, f.sigmamax).size(), f.sigmamax_minibeads);
  EXPECT_NE(o.console.str().find("    Finding sigma so that N is between  398 and  498\n"),
            std::string::npos)
      << o.console.str();
}

// Dumbbells: two balls of radius 15 joined by a closed cylinder. With a
// thick rod both counts are reached; with a rod of radius 1.2, thinner than
// any minibead of a 500-minibead shell, the search stops at the cap and
// takes its count, above the range, with a warning.
TEST(SubunitBounds, SearchOnDumbbellsStaysBelowTheThinnestCylinder) {
  struct Row {
    const char* name;
    const char* rod;
    bool is_capped;
  };
  const Row rows[] = {
      {"thick rod", "4 0 0 0 0 0 20 5\n", false},
      {"thin rod", "4 0 0 0 0 0 20 1.2\n", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const SubunitStructure s = structure(std::string("3\n1 0 0 33 0 0 15 15\n1 0 0 -33 0 0 15 15\n") +
                                         r.rod + "0\n");
    // The cap is the rod's semishort value. The search must never give a sigmamax above it.
    const Real cap = s.bodies[2].semishort;
    Captured o;
    const Settings settings;
    ShellReport lines(settings, o.out, nullptr);
    const SigmaBounds f = search_subunit_shell_counts({400, 500}, {1800, 2000}, 2000, s, lines);
    const std::string console = o.console.str();
    ASSERT_NE(f.sigmamax_minibeads, -1) << console;
    ASSERT_NE(f.sigmamin_minibeads, -1) << console;
    EXPECT_GT(f.sigmamin_minibeads, 1800);
    EXPECT_LE(f.sigmamin_minibeads, 2000);
    EXPECT_LE(f.sigmamax, cap);
    // For the thin rod, sigmamax equals the cap exactly, with a count above 500 and the range
    // warning. The thick rod must produce no warning of any kind.
    if (r.is_capped) {
      EXPECT_EQ(f.sigmamax, cap);
      EXPECT_GT(f.sigmamax_minibeads, 500);
      EXPECT_NE(console.find(" *** Warning: no minibead radius gives a shell of more than   400"),
                std::string::npos)
          << console;
    } else {
      EXPECT_GT(f.sigmamax_minibeads, 400);
      EXPECT_LE(f.sigmamax_minibeads, 500);
      EXPECT_EQ(console.find("Warning"), std::string::npos) << console;
    }
    EXPECT_EQ(subunit_shell(s, f.sigmamax).size(), f.sigmamax_minibeads);
  }
}

// A wide open cylinder far shorter than the first trial radius: that trial
// has no minibead at all. The next radius must not be 0 (its ring builder
// would never end), and the search ends within its trials.
TEST(SubunitBounds, TrialWithoutMinibeadsNeitherZeroesSigmaNorLoops) {
  // An open cylinder of half-length 0.1 and radius 50. At sigma 3 it has no minibeads, which is
  // the state this test starts the search from.
  const SubunitStructure s = structure("1\n2 0 0 0 0 0 0.1 50\n0\n");
  ASSERT_EQ(subunit_shell(s, 3.0f).size(), 0);
  Captured o;
  const Settings settings;
  ShellReport lines(settings, o.out, nullptr);
  const SigmaBounds f = search_subunit_shell_counts({400, 500}, {1800, 2000}, 2000, s, lines);
  const std::string console = o.console.str();
  EXPECT_NE(console.find("the number of minibeads is N=    0"), std::string::npos) << console;
  // If a zero count scaled the next radius to 0, that trial would print as "For sigma= 0.000".
  EXPECT_EQ(console.find("For sigma= 0.000"), std::string::npos) << console;
  // Success is not required here. If the first range fails, the failure line must still be
  // printed.
  if (f.sigmamax_minibeads == -1) {
    EXPECT_NE(console.find(" Estimation of first and last sigmas has failed"), std::string::npos);
  }
}

}  // namespace
}  // namespace mortavel
