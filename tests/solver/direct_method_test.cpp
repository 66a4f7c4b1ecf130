// The pieces of the direct method: interaction tensors, geometry, the
// contraction into F66 and its inversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/run_stop.hpp"
#include "solver/direct_method.hpp"
#include "solver/spin.hpp"
#include "solver_fixtures.hpp"
#include "support/run_stops.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// Rotne-Prager-Yamakawa and Oseen tensors written from the published forms
// (reduced units, divided by 6 pi eta): coefficient of I and of n n^T.
struct Coefs { double iso, nn; };
Coefs rpy_apart(double ai, double aj, double r, int ind) {
  // For IND 0 the factor s is zero, so both coefficients reduce to 3/(4r); for radii 1, 1 at r = 2
  // with IND 1, s = 0.5, giving 7/16 and 3/16.
  const double s = ind * (ai * ai + aj * aj) / (r * r);
  return {3.0 / (4.0 * r) * (1.0 + s / 3.0), 3.0 / (4.0 * r) * (1.0 - s)};
}
// At contact, r = 2a, this gives (1 - 18/32)/a and 6/(32a), which is 7/16 and 3/16 for a = 1, so
// the overlap form joins the separated form there.
Coefs rpy_overlap(double a, double r) {
  return {(1.0 - 9.0 * r / (32.0 * a)) / a, 3.0 * r / (32.0 * a * a)};
}

// Places the second bead at distance r along n from the first, then checks the off-diagonal block
// (1,0) against iso I + nn n n^T and the diagonal blocks against 1/a. The rows cover the contact
// boundary, the band just below 2a that still uses the separated form, unequal radii, Oseen and
// free beads.
TEST(Supmat, InteractionTensorOfTwoBeads) {
  const double cbrt45 = std::cbrt(4.5);  // equal-volume mean of radii 1 and 2
  const struct {
    const char* name;
    int ind;
    double ai, aj, r;
    Coefs want;
  } rows[] = {
      {"contact, both forms agree", 1, 1, 1, 2.0, {7.0 / 16, 3.0 / 16}},
      {"contact, written out", 1, 1, 1, 2.0, rpy_apart(1, 1, 2.0, 1)},
      {"overlap below 2a/1.01", 1, 1, 1, 1.9, rpy_overlap(1, 1.9)},
      {"between 2a/1.01 and 2a: no overlap form", 1, 1, 1, 1.99, rpy_apart(1, 1, 1.99, 1)},
      {"apart", 1, 0.5, 0.5, 3.0, rpy_apart(0.5, 0.5, 3.0, 1)},
      {"unequal radii apart", 1, 1, 2, 4.0, rpy_apart(1, 2, 4.0, 1)},
      {"unequal radii overlapping: mean radius", 1, 1, 2, 2.0, rpy_overlap(cbrt45, 2.0)},
      {"Oseen never overlaps", 0, 1, 1, 1.0, {0.75, 0.75}},
      {"Oseen apart", 0, 1, 2, 4.0, {3.0 / 16, 3.0 / 16}},
      {"free beads", 9, 1, 1, 2.0, {0, 0}},
  };
  // Its squared length is 1/9 + 4/9 + 4/9 = 1, and every component is nonzero, so each
  // off-diagonal element of n n^T is tested.
  const double n[3] = {1.0 / 3, 2.0 / 3, -2.0 / 3};  // a direction with all components
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BeadModel beads;
    beads.add(1.0f, -2.0f, 0.5f, static_cast<Real>(row.ai));
    beads.add(static_cast<Real>(1.0 + row.r * n[0]), static_cast<Real>(-2.0 + row.r * n[1]),
              static_cast<Real>(0.5 + row.r * n[2]), static_cast<Real>(row.aj));
    Captured cap;
    PackedSupermatrix a;
    assemble_mobility(a, row.ind, beads);
    Mat3 t{};
    a.get_block(1, 0, t);
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < 3; ++k) {
        const double want = (k == l ? row.want.iso : 0.0) + row.want.nn * n[k] * n[l];
        EXPECT_NEAR(t[idx3(k, l)], want, 2e-6 * (1 + std::abs(want))) << "(" << k << "," << l << ")";
      }
    a.get_block(0, 0, t);
    // A self block holds 1/a on its diagonal and zero off it.
    EXPECT_FLOAT_EQ(t[idx3(0, 0)], static_cast<float>(1.0 / row.ai));
    EXPECT_EQ(t[idx3(0, 1)], 0.0f);
    a.get_block(1, 1, t);
    EXPECT_FLOAT_EQ(t[idx3(2, 2)], static_cast<float>(1.0 / row.aj));
  }
}

TEST(Supmat, StopsOnTwoBeadsAtTheSamePlace) {
  // Beads 2 and 4 in the one-based message share a position; for both IND values assembly must
  // stop the run, with the same text on the console and in the log.
  for (int ind : {0, 1}) {
    SCOPED_TRACE("IND " + std::to_string(ind));
    BeadModel beads;
    beads.add(0, 0, 0, 1);
    beads.add(1, 2, 3, 1);
    beads.add(5, 5, 5, 1);
    beads.add(1, 2, 3, 0.5f);
    Captured cap;
    PackedSupermatrix a;
    EXPECT_TRUE(testing::stops_the_run(cap.out, [&] { assemble_mobility(a, ind, beads); }));
    const std::string said = cap.console.str();
    EXPECT_NE(said.find("beads     2 and     4 are at the same position"), std::string::npos)
        << said;
    EXPECT_EQ(said, cap.log.str());
  }
}

TEST(Cmvrg, WeighsBeadsByTheCubeOfTheirRadius) {
  BeadModel beads;
  beads.add(0, 1, -1, 1);
  beads.add(3, 1, -1, 2);
  for (int ivolg : {0, 1}) {
    SCOPED_TRACE("IVOLG " + std::to_string(ivolg));
    Captured cap;
    HydroResult res;
    // Both IVOLG values must give the same centre and volume and write nothing to the console;
    // only Rg depends on IVOLG.
    centre_volume_rg(ivolg, beads, res);
    // weights 1 and 8: centre at 24/9; Rg^2 = (1 (24/9)^2 + 8 (3/9)^2) / 9 = 8/9,
    // plus 0.6 (1 + 32) / 9 with the volume correction.
    EXPECT_FLOAT_EQ(res.centre_of_mass[0], 24.0f / 9);
    EXPECT_FLOAT_EQ(res.centre_of_mass[1], 1.0f);
    EXPECT_FLOAT_EQ(res.centre_of_mass[2], -1.0f);
    // The volume uses 3.14159 for pi: (4/3) pi (1 + 8).
    EXPECT_FLOAT_EQ(res.volume, static_cast<float>(9 * 4.0 * 3.14159 / 3.0));
    EXPECT_FLOAT_EQ(res.rg, static_cast<float>(std::sqrt(8.0 / 9 + (ivolg ? 0.6 * 33 / 9 : 0.0))));
    EXPECT_TRUE(cap.console.str().empty());
  }
}

// F66 the slow way: every ordered pair, explicit cross-product matrices.
std::array<double, 36> f66_slow(const PackedSupermatrix& a, const BeadModel& b) {
  // U v equals r_i x v: row 0 gives y v_z - z v_y.
  auto cross = [&](int i) {
    std::array<double, 9> u{};  // column-major
    u[idx3(0, 1)] = -b.z[i]; u[idx3(0, 2)] = b.y[i];
    u[idx3(1, 0)] = b.z[i];  u[idx3(1, 2)] = -b.x[i];
    u[idx3(2, 0)] = -b.y[i]; u[idx3(2, 1)] = b.x[i];
    return u;
  };
  auto mul = [](const auto& p, const auto& q) {
    std::array<double, 9> c{};
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l)
        for (int m = 0; m < 3; ++m) c[idx3(k, l)] += double(p[idx3(k, m)]) * q[idx3(m, l)];
    return c;
  };
  // F66 is 6x6 column-major, element (row, col) at row + 6 col: Sigma C_ij in the top-left, Sigma
  // U_i C_ij in the bottom-left and its transpose in the top-right, and -Sigma U_i C_ij U_j in the
  // bottom-right.
  std::array<double, 36> f{};
  for (int i = 0; i < b.size(); ++i)
    for (int j = 0; j < b.size(); ++j) {
      Mat3 c{};
      a.get_block(i, j, c);
      const auto uc = mul(cross(i), c);
      const auto ucu = mul(uc, cross(j));
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) {
          f[k + 6 * l] += c[idx3(k, l)];
          f[(3 + k) + 6 * l] += uc[idx3(k, l)];
          f[l + 6 * (3 + k)] += uc[idx3(k, l)];
          f[(3 + k) + 6 * (3 + l)] -= ucu[idx3(k, l)];
        }
    }
  return f;
}

TEST(Fric66, ContractionMatchesTheDirectDoubleLoop) {
  BeadModel beads = testing::irregular_model(15);
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  assemble_mobility(a, 1, beads);
  // assemble_friction_6x6 contracts the inverted supermatrix, so the inversion must come first.
  ASSERT_TRUE(invert_packed(a, state));
  const auto fast = assemble_friction_6x6(a, beads);
  const auto slow = f66_slow(a, beads);
  double scale = 0;
  for (double v : slow) scale = std::max(scale, std::abs(v));
  // The tolerance is relative to the largest element of the slow result, so it works whatever the
  // scale of the model.
  for (int e = 0; e < 36; ++e)
    EXPECT_NEAR(fast[e], slow[e], 1e-12 * scale) << "F66(" << e % 6 << ", " << e / 6 << ")";
  // Symmetric, as a friction matrix must be.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < r; ++c) EXPECT_NEAR(fast[r + 6 * c], fast[c + 6 * r], 1e-12 * scale);
}

TEST(Fric66, SingleBead) {
  const double radius = 0.8;
  BeadModel beads;
  beads.add(0, 0, 0, static_cast<Real>(radius));
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  assemble_mobility(a, 1, beads);
  // The packed diagonal starts at 1/a = 1.25 and becomes a = 0.8 after inversion.
  EXPECT_FLOAT_EQ(a.element(1, 1), static_cast<float>(1 / radius));
  ASSERT_TRUE(invert_packed(a, state));
  EXPECT_FLOAT_EQ(a.element(2, 2), static_cast<float>(radius));
  EXPECT_EQ(a.element(0, 2), 0.0f);
  const auto f = assemble_friction_6x6(a, beads);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r)
      EXPECT_NEAR(f[r + 6 * c], r == c && r < 3 ? radius : 0.0, 1e-7) << r << "," << c;

  HydroResult res;
  centre_volume_rg(0, beads, res);
  // With IVOLR 0 the zero rotational block stays zero, so only the singular-F66 note is expected.
  friction_6x6(0, a, beads, res, testing::NotesInto{cap});  // Frr = 0: nothing to add, singular
  EXPECT_EQ(cap.console.str(), " ********** F66 IS SINGULAR\n");

  Captured cap1;
  const Diffusion66 d = friction_6x6(1, a, beads, res, testing::NotesInto{cap1});  // Frr = (4/3) a^3 I
  EXPECT_EQ(cap1.console.str(), "");
  const double drr = 3.0 / (4.0 * radius * radius * radius);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(d.dtt_o[idx3(k, k)], 1 / radius, 1e-6);
    EXPECT_NEAR(d.drr[idx3(k, k)], drr, 1e-5 * drr);
    EXPECT_NEAR(res.drr[idx3(k, k)], drr, 1e-5 * drr);
  }
}

// Copies the single-precision tensor into double before inverting it in place; a nonzero return
// marks the test as failed.
Mat3d inverse(const Mat3& m) {
  Mat3d d{};
  for (int e = 0; e < 9; ++e) d[e] = m[e];
  EXPECT_EQ(invert_small_matrix(d.data(), 3, 3), 0);
  return d;
}

// Both rotational corrections add a pure couple c I to Frr about the origin,
// so Drr^-1 = (Drr without correction)^-1 + c I. With the volume correction
// c = V/pi; without it c = 1e-4 trace(Frr about the origin), which depends
// on where the model lies.
TEST(Fric66, RotationalCorrectionsAddAPureCouple) {
  BeadModel beads = testing::irregular_model();
  // Moving the model far from the origin enlarges the rotational trace about the origin, so the
  // trace-based couple differs clearly from V/pi.
  for (auto& x : beads.x) x += 20.0f;  // far from the origin: a large trace
  const HydroResult with_volume = testing::solve(beads, 1, 1);
  const HydroResult with_trace = testing::solve(beads, 1, 0);

  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  assemble_mobility(a, 1, beads);
  ASSERT_TRUE(invert_packed(a, state));
  const auto f = assemble_friction_6x6(a, beads);
  // Elements 3 + 6*3, 4 + 6*4 and 5 + 6*5 are the rotational diagonal of F66 about the origin.
  const double by_trace = 1e-4 * (f[3 + 6 * 3] + f[4 + 6 * 4] + f[5 + 6 * 5]);
  // Uses the same 3.14159 for pi as the volume test above.
  const double by_volume = with_volume.volume / 3.14159;

  const Mat3d inv_v = inverse(with_volume.drr);
  const Mat3d inv_t = inverse(with_trace.drr);
  double scale = 0;
  for (double e : inv_t) scale = std::max(scale, std::abs(e));
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) {
      const double want = inv_v[idx3(k, l)] + (k == l ? by_trace - by_volume : 0.0);
      EXPECT_NEAR(inv_t[idx3(k, l)], want, 1e-5 * scale) << "(" << k << ", " << l << ")";
    }
  // The test has teeth: the two couples differ far beyond the tolerance.
  EXPECT_GT(std::abs(by_trace - by_volume), 100 * 1e-5 * scale) << by_trace << " " << by_volume;
}

}  // namespace
}  // namespace mortavel
