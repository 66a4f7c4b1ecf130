// P(h) and p(r): analytic sphere results, the Guinier law, the moments of
// p(r), the fast sums against the direct ones, the histogram rules and the
// size checks.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "props/scattering.hpp"
#include "props/geometry.hpp"
#include "report/non_hydrodynamic_report.hpp"
#include "support/run_stops.hpp"
#include "test_models.hpp"

namespace mortavel {
namespace {

using test::Spheres;

struct Streams {
  std::ostringstream console, res;
  records::Outputs out;
  Streams() {
    out.console = &console;
    out.res = &res;
  }
};

// The tables, and their lines as the results file shows them.
ScatteringTables tables_written(Streams& s, int itype, const SphereView& m, Real unit_cm, int nh,
                                std::span<const Real> h, int ns, Real rmax) {
  ScatteringTables t = scattering_tables(itype, m, unit_cm, nh, h, ns, rmax);
  write_scattering_tables(t, s.out);
  return t;
}

// Sphere amplitude from the spherical Bessel function: Phi = 3 j1(x) / x.
double sphere_amplitude(double x) {
  const double j1 = std::sin(x) / (x * x) - std::cos(x) / x;
  return 3.0 * j1 / x;
}

double radius_of_gyration_of_points(const Spheres& m) {
  double cx = 0, cy = 0, cz = 0;
  for (int i = 0; i < m.size(); ++i) {
    cx += m.x[i];
    cy += m.y[i];
    cz += m.z[i];
  }
  cx /= m.size();
  cy /= m.size();
  cz /= m.size();
  double s2 = 0;
  for (int i = 0; i < m.size(); ++i) {
    s2 += (m.x[i] - cx) * (m.x[i] - cx) + (m.y[i] - cy) * (m.y[i] - cy) + (m.z[i] - cz) * (m.z[i] - cz);
  }
  return std::sqrt(s2 / m.size());
}

TEST(FormFactors, AgainstIndependentForms) {
  struct Row {
    const char* name;
    double x;
  };
  const Row rows[] = {{"small", 2e-3}, {"one", 1.0}, {"first zero", 4.493409457909064}, {"large", 37.2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double phi = sphere_amplitude(row.x);
    EXPECT_NEAR(sphere_form_factor_squared(row.x), phi * phi, 1e-9);
    EXPECT_NEAR(sinc_of(row.x), std::sin(row.x) / row.x, 1e-12);
  }
  // The series branch joins the closed form at x = 1e-4 (where the closed form
  // keeps about 8 digits in double precision).
  EXPECT_NEAR(sphere_form_factor_squared(0.99999e-4), sphere_form_factor_squared(1.00001e-4), 1e-7);
  EXPECT_NEAR(sinc_of(0.99999e-4), sinc_of(1.00001e-4), 1e-12);
}

// A single sphere, mode 1: P(h) is its form factor with P(0) = 1, and p(r)
// integrates to 1 over [0, 2a].
TEST(Discat, SingleSphere) {
  const Real l = 1e-8f;
  const double a = 20.0;
  Spheres one;
  one.add(1.0, 2.0, 3.0, a);
  const std::vector<Real> h = h_grid(51, 4.0 / (a * 1e-8));
  Streams s;
  const ScatteringTables t = tables_written(s, 1, one.view(), l, 51, h, 100, Real(2.0 * a));
  ASSERT_EQ(t.p_h.size(), 51u);
  EXPECT_EQ(t.p_h[0], 1.0);
  for (int k = 1; k < 51; ++k) {
    const double phi = sphere_amplitude(double(h[k]) * a * l);
    EXPECT_NEAR(t.p_h[k], phi * phi, 1e-7) << "h = " << h[k];
  }
  const double check = test::number_after(s.res.str(), "(RMAX-RMIN)*SUM(p(R))=");
  EXPECT_NEAR(check, 1.0, 0.01);
  ASSERT_EQ(t.p_r.size(), 100u);
  EXPECT_GT(t.p_r[0], 0.0f);
}

// ln P = -h^2 Rg^2 / 3 + O(h^4): a quadratic fit in h^2 over the Guinier
// region gives back the radius of gyration of the model.
double guinier_rg(const std::vector<Real>& h, const std::vector<double>& p, double l) {
  // Least squares of ln P = c1 q + c2 q^2, q = h^2 (ln P(0) = 0).
  double s11 = 0, s12 = 0, s22 = 0, b1 = 0, b2 = 0;
  for (std::size_t k = 1; k < h.size(); ++k) {
    const double q = double(h[k]) * h[k] * l * l;  // per model unit squared
    const double y = std::log(p[k]);
    s11 += q * q;
    s12 += q * q * q;
    s22 += q * q * q * q;
    b1 += q * y;
    b2 += q * q * y;
  }
  const double c1 = (b1 * s22 - b2 * s12) / (s11 * s22 - s12 * s12);
  return std::sqrt(-3.0 * c1);
}

TEST(Discat, GuinierRegionGivesTheRadiusOfGyration) {
  const Spheres model = test::cloud(40, 30.0, 15.0, 8.0, 1.0, 4.0, 21);
  const Real l = 1e-8f;
  const double rg = size_properties(model.view(), l).rg_cm / 1e-8;
  const std::vector<Real> h = h_grid(21, 1.0 / (rg * 1e-8));  // up to h Rg = 1
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Streams s;
    const ScatteringTables t = tables_written(s, mode, model.view(), l, 21, h, 0, 0.0f);
    double expected = rg;
    if (mode == 2) {  // points: no 0.6 a^2 term, equal weights
      double cx = 0, cy = 0, cz = 0, m2 = 0;
      for (int i = 0; i < model.size(); ++i) {
        cx += model.x[i];
        cy += model.y[i];
        cz += model.z[i];
      }
      cx /= model.size();
      cy /= model.size();
      cz /= model.size();
      for (int i = 0; i < model.size(); ++i) {
        m2 += std::pow(model.x[i] - cx, 2) + std::pow(model.y[i] - cy, 2) + std::pow(model.z[i] - cz, 2);
      }
      expected = std::sqrt(m2 / model.size());
    }
    EXPECT_NEAR(guinier_rg(h, t.p_h, l), expected, 0.01 * expected);
  }
}

// p(r) of a model of uniform spheres that do not overlap (where the pair
// terms are exact): integral 1, and mean squared distance between two random
// points of the model 2 Rg^2.
TEST(Prsph, NormalisationAndSecondMoment) {
  struct Row {
    const char* name;
    Spheres model;
  };
  const Row rows[] = {
      {"two equal spheres apart", [] {
         Spheres s;
         s.add(0.0, 0.0, 0.0, 3.0);
         s.add(10.0, 0.0, 0.0, 3.0);
         return s;
       }()},
      {"unequal spheres apart", [] {
         Spheres s;
         s.add(0.0, 0.0, 0.0, 2.0);
         s.add(0.0, 6.0, 8.0, 5.0);
         return s;
       }()},
      {"touching rod", test::rod(6, 1.5, 1.0, 1.0, 0.0)},
      {"touching packed ball", test::packed_ball(5.0, 1.0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SphereView m = row.model.view();
    const double rmax = longest_distance(m);
    const int ns = 1000;
    const std::vector<double> p = distance_distribution(m, rmax, ns);
    const double delta = rmax / ns;
    double zeroth = 0.0, second = 0.0;
    for (int k = 0; k < ns; ++k) {
      const double r = (k + 0.5) * delta;
      zeroth += p[k] * delta;
      second += p[k] * r * r * delta;
    }
    const double rg = size_properties(m, 1.0f).rg_cm;
    EXPECT_NEAR(zeroth, 1.0, 1e-4);
    EXPECT_NEAR(second, 2.0 * rg * rg, 1e-3 * 2.0 * rg * rg);
  }
}

TEST(Prsph, VisitingOnlyReachableIntervalsChangesNothing) {
  const Spheres model = test::cloud(120, 20.0, 10.0, 10.0, 0.5, 3.0, 8);
  for (int ns : {1, 7, 100}) {
    SCOPED_TRACE(ns);
    const double rmax = 0.8 * longest_distance(model.view());  // some pairs reach beyond
    const std::vector<double> fast = distance_distribution(model.view(), rmax, ns);
    const std::vector<double> direct = prsph_direct(model.view(), rmax, ns);
    ASSERT_EQ(fast.size(), direct.size());
    for (int k = 0; k < ns; ++k) EXPECT_NEAR(fast[k], direct[k], 1e-12 * std::fabs(direct[k]) + 1e-300);
  }
}

TEST(ScatteringSums, RecurrenceAgreesWithDirectSums) {
  const Real l = 1e-8f;
  const Spheres model = test::cloud(90, 25.0, 12.0, 6.0, 0.8, 3.0, 13);
  Spheres with_twin = model;  // a coincident pair: sinc(0) = 1 in both sums
  with_twin.add(model.x[3], model.y[3], model.z[3], 1.5);
  // Exact grid: every h is k * 2^18, so both sums use the same arguments.
  std::vector<Real> exact(61);
  for (int k = 0; k < 61; ++k) exact[k] = Real(k * 262144.0);
  const std::vector<Real> typical = h_grid(101, 2.0 / (0.8 * 1e-8));
  struct Row {
    const char* name;
    const Spheres* model;
    const std::vector<Real>* h;
    bool spheres;
    double tolerance;  // relative to the h = 0 value
  };
  const Row rows[] = {
      {"spheres, exact grid", &model, &exact, true, 1e-11},
      {"points, exact grid", &model, &exact, false, 1e-11},
      {"spheres with a twin", &with_twin, &exact, true, 1e-11},
      {"points with a twin", &with_twin, &exact, false, 1e-11},
      // Stored h values differ from k * step by single-precision rounding.
      {"spheres, program grid", &model, &typical, true, 1e-6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto fast = scattering_sums(row.model->view(), l, *row.h, row.spheres);
    const auto direct = scattering_sums_direct(row.model->view(), l, *row.h, row.spheres);
    ASSERT_EQ(fast.size(), direct.size());
    for (std::size_t k = 0; k < fast.size(); ++k) {
      EXPECT_NEAR(fast[k], direct[k], row.tolerance * direct[0]) << "k = " << k;
    }
  }
}

// Mode 2 takes its sine sums over a fine histogram of the pair distances;
// the direct pair sum is the reference, and normalised P(h) must agree with
// it to 1e-5 absolute at every h of the grids the program builds.
TEST(ScatteringSums, BinnedPointSumsAgreeWithTheDirectPairSum) {
  const Real l = 1e-8f;
  // 1000 atoms of a protein-sized cloud (about 52 x 38 x 32 angstrom).
  const Spheres protein = test::cloud(1000, 26.0, 19.0, 16.0, 2.9, 2.9, 21);
  const double rg = radius_of_gyration_of_points(protein);
  const std::vector<Real> to_rg = h_grid(101, 5.0 / (rg * l));        // NH = -1
  const std::vector<Real> to_bead = h_grid(101, 2.0 / (0.8 * l));     // NH = -2, a 0.8 A minibead
  std::vector<Real> irregular = {0.0f, 1.0e6f, 3.3e6f, 1.7e7f, 9.0e7f, 2.2e8f};
  const Spheres pair = test::cloud(2, 5.0, 5.0, 5.0, 1.0, 1.0, 3);  // bins outnumber pairs
  struct Row {
    const char* name;
    const Spheres* model;
    const std::vector<Real>* h;
    double step;  // radians per bin at the largest h
    bool agrees;
  };
  const Row rows[] = {
      {"h up to 5/Rg", &protein, &to_rg, point_bin_step_radians, true},
      {"h up to 2/a of a minibead", &protein, &to_bead, point_bin_step_radians, true},
      {"irregular h list", &protein, &irregular, point_bin_step_radians, true},
      {"two points take the exact sums", &pair, &to_bead, point_bin_step_radians, true},
      // Bins too wide for the largest h: the comparison can tell.
      {"coarse bins disagree", &protein, &to_bead, 3.0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double n2 = double(row.model->size()) * row.model->size();
    const auto binned = point_scattering_sums(row.model->view(), l, *row.h, row.step);
    const auto direct = scattering_sums_direct(row.model->view(), l, *row.h, false);
    ASSERT_EQ(binned.size(), direct.size());
    double worst = 0.0;
    for (std::size_t k = 0; k < binned.size(); ++k) {
      worst = std::max(worst, std::fabs(binned[k] - direct[k]) / n2);
    }
    if (row.agrees) {
      EXPECT_LE(worst, 1e-5);
    } else {
      EXPECT_GT(worst, 1e-5);
    }
  }
}

// The p(r) histogram of points in the one pass with P(h): every count is
// the plain histogram's, trunc(d * ns * 0.999999 / rmax) with distances as
// the model stores them, also where fine bins of P(h) meet interval edges,
// for rmax below the longest distance, and for any number of threads; P(h)
// keeps its bound with the bins nested in the intervals.
TEST(PointSums, IntervalCountsAreThePlainHistogramsAndPhKeepsItsBound) {
  const Real l = 1e-8f;
  const Spheres protein = test::cloud(1500, 26.0, 19.0, 16.0, 2.9, 2.9, 23);
  // Points on a lattice of step 1: many distances fall exactly on edges.
  Spheres lattice;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 7; ++j)
      for (int k = 0; k < 5; ++k) lattice.add(i, j, k, 1.0);
  const double rg = radius_of_gyration_of_points(protein);
  const std::vector<Real> to_rg = h_grid(101, 5.0 / (rg * l));
  const std::vector<Real> none;
  struct Row {
    const char* name;
    const Spheres* model;
    const std::vector<Real>* h;
    int ns;
    double rmax;
  };
  const double longest = longest_distance(protein.view());
  const Row rows[] = {
      {"50 intervals to the longest distance", &protein, &to_rg, 50, longest},
      {"p(r) alone", &protein, &none, 50, longest},
      {"intervals narrower than the fine bins", &protein, &to_rg, 1000, longest},
      {"rmax below most distances", &protein, &to_rg, 20, 0.3 * longest},
      {"lattice, edges on distances", &lattice, &to_rg, 12, 12.0},
      {"lattice, p(r) alone", &lattice, &none, 7, 7.0},
      // A scale a hair below 1 that single precision rounds up to 1: every
      // distance along an axis lies just below an edge in double and on it
      // in single precision.
      {"lattice, scale just below 1", &lattice, &to_rg, 12, 12 * 0.999999 / (1.0 - 0x1p-30)},
      {"lattice, p(r) alone, scale just below 1", &lattice, &none, 12, 12 * 0.999999 / (1.0 - 0x1p-30)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SphereView m = row.model->view();
    const int n = m.size();
    std::vector<double> plain(row.ns, 0.0);
    plain[0] = n;
    const double scale = row.ns * 0.999999 / row.rmax;
    for (int i = 1; i < n; ++i) {
      for (int j = 0; j < i; ++j) {
        const Real dx = m.x[i] - m.x[j], dy = m.y[i] - m.y[j], dz = m.z[i] - m.z[j];
        const double x = std::sqrt(dx * dx + dy * dy + dz * dz) * scale;
        if (x >= 0.0 && x < row.ns) plain[static_cast<int>(x)] += 2.0;
      }
    }
    const PointSums one = point_sums(m, l, *row.h, row.ns, row.rmax, point_bin_step_radians, 1);
    EXPECT_EQ(one.interval_counts, plain);
    const PointSums two = point_sums(m, l, *row.h, row.ns, row.rmax, point_bin_step_radians, 2);
    EXPECT_EQ(two.interval_counts, plain);
    EXPECT_EQ(two.p_h, one.p_h);
    if (!row.h->empty()) {
      const auto direct = scattering_sums_direct(m, l, *row.h, false);
      const double n2 = double(n) * n;
      for (std::size_t k = 0; k < direct.size(); ++k) {
        EXPECT_NEAR(one.p_h[k] / n2, direct[k] / n2, 5e-6) << "k = " << k;
      }
    }
  }
}

// The sums of mode 1 are shared among threads in fixed blocks: the same
// numbers for any number of threads.
TEST(ScatteringSums, SameForAnyNumberOfThreads) {
  const Spheres m = test::cloud(700, 25.0, 12.0, 6.0, 0.8, 3.0, 17);
  const std::vector<Real> h = h_grid(101, 2.0 / (0.8 * 1e-8));
  const auto one = scattering_sums(m.view(), 1e-8f, h, true, 1);
  const auto p_one = distance_distribution(m.view(), 60.0, 100, 1);
  for (int threads : {2, 3}) {
    EXPECT_EQ(scattering_sums(m.view(), 1e-8f, h, true, threads), one) << threads;
    EXPECT_EQ(distance_distribution(m.view(), 60.0, 100, threads), p_one) << threads;
  }
}

TEST(Discat, PointHistogram) {
  // Three points on a line: distances 3, 4 and 7.
  Spheres m;
  m.add(0.0, 0.0, 0.0, 1.0);
  m.add(3.0, 0.0, 0.0, 1.0);
  m.add(7.0, 0.0, 0.0, 1.0);
  const Real l = 1e-8f;
  Streams s;
  // rmax equal to the largest distance: it stays in the last interval.
  const ScatteringTables t = tables_written(s, 2, m.view(), l, 0, {}, 7, 7.0f);
  const double norm = 9.0 * 1.0 * 1e-8;  // N^2 delta L
  // Interval trunc(d * 0.999999): the self-distances in [0,1), 3 in [2,3), 4 in
  // [3,4) and 7, equal to rmax, in the last one [6,7].
  const std::vector<double> counts = {3, 0, 2, 2, 0, 0, 2};
  ASSERT_EQ(t.p_r.size(), 7u);
  for (int k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(t.p_r[k], Real(counts[k] / norm)) << k;
  EXPECT_NEAR(test::number_after(s.res.str(), "(RMAX-RMIN)*SUM(p(R))="), 1.0, 1e-3);
  // Mode 2 prints p(r) first, and the P(h) heading even without h values.
  const std::string res = s.res.str();
  EXPECT_LT(res.find("Distribution of distances"), res.find("Calculation of scattering form factor"));

  // A distance beyond rmax / 0.999999 is not counted.
  Streams s2;
  const ScatteringTables t2 = tables_written(s2, 2, m.view(), l, 0, {}, 7, 6.9f);
  EXPECT_EQ(t2.p_r[6], 0.0f);
  EXPECT_NEAR(test::number_after(s2.res.str(), "(RMAX-RMIN)*SUM(p(R))="), 7.0 / 9.0, 1e-3);
}

TEST(Discat, SpheresPrintPofHFirst) {
  Spheres m = test::cloud(5, 10.0, 10.0, 10.0, 1.0, 2.0, 2);
  Streams s;
  tables_written(s, 1, m.view(), 1e-8f, 3, h_grid(3, 1e6), 4, 30.0f);
  const std::string res = s.res.str();
  ASSERT_NE(res.find("Distribution of distances"), std::string::npos);
  EXPECT_LT(res.find("Calculation of scattering form factor"), res.find("Distribution of distances"));
}

TEST(Discat, ChecksStopTheRun) {
  Spheres m;
  m.add(0.0, 0.0, 0.0, 1.0);
  struct Row {
    const char* name;
    int itype, nh, ns;
    const char* message;
  };
  const Row rows[] = {
      {"mode", 3, 600, 2000, " ***ERROR IN DISCAT: ITYPE=           3 NOT VALID\n"},
      {"too many h", 1, 501, 2000, " ***ERROR NH=         501  GREATER THAN NHMAX=         500\n"},
      {"too many r", 2, 500, 1001, " ***ERROR NS=        1001  GREATER THAN NSMAX=        1000\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Streams s;
    EXPECT_TRUE(testing::stops_the_run(
        s.out, [&] { tables_written(s, row.itype, m.view(), 1e-8f, row.nh, {}, row.ns, 1.0f); }));
    EXPECT_EQ(s.console.str(), row.message);
    EXPECT_EQ(s.res.str(), "");
  }
}

// The readers refuse coordinates that are not finite, but the scattering
// step never turns a NaN into an interval or bin number: a bead without a
// finite centre adds its own term and no pair term, as a bead too far away
// to reach the intervals does.
TEST(Discat, BeadWithoutAFiniteCentreGivesNoIndex) {
  const double nan = std::nan("");
  Spheres with_nan, far;
  for (Spheres* m : {&with_nan, &far}) {
    m->add(0.0, 0.0, 0.0, 2.0);
    m->add(5.0, 1.0, 0.0, 1.5);
  }
  with_nan.add(nan, 3.0, 0.0, 1.0);
  far.add(1.0e6, 3.0, 0.0, 1.0);
  const std::vector<double> p = distance_distribution(with_nan.view(), 12.0, 24);
  const std::vector<double> q = distance_distribution(far.view(), 12.0, 24);
  ASSERT_EQ(p.size(), 24u);
  for (std::size_t k = 0; k < p.size(); ++k) EXPECT_EQ(p[k], q[k]) << k;

  // The point histogram: a box without a finite diagonal has no bins; the
  // sums are those of every pair, whatever they give for the NaN ones.
  const Spheres cloud = test::cloud(40, 10.0, 10.0, 10.0, 1.0, 1.0, 5);
  Spheres broken = cloud;
  broken.x[7] = Real(nan);
  const std::vector<Real> h = h_grid(11, 1.0e7);
  const std::vector<double> sums = point_scattering_sums(broken.view(), 1e-8f, h);
  ASSERT_EQ(sums.size(), h.size());
}

TEST(HGrid, SingleValueAndEnds) {
  EXPECT_EQ(h_grid(1, 5e6), std::vector<Real>{0.0f});
  const std::vector<Real> h = h_grid(101, 2.5e7);
  EXPECT_EQ(h.front(), 0.0f);
  EXPECT_EQ(h.back(), 2.5e7f);
  EXPECT_FLOAT_EQ(h[1], 2.5e5f);
}

}  // namespace
}  // namespace mortavel
