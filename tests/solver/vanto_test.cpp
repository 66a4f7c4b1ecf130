// The solver entry: size checks, calculation types, the reduced results line
// and the conversion to physical units.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "records/run_stop.hpp"
#include "solver/vanto.hpp"
#include "solver_fixtures.hpp"
#include "support/run_stops.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// Beads of radius 1 on the x axis with centres 2.5 apart, so neighbours leave a gap of 0.5; all
// centres lie on one line, which leaves the rotation undefined unless a bead is moved off it.
BeadModel row_of_beads(int n) {
  BeadModel b;
  for (int i = 0; i < n; ++i) b.add(static_cast<Real>(2.5 * i), 0, 0, 1);
  return b;
}

TEST(Vanto, SizeChecksComeBeforeTheCalculationType) {
  // Packed storage needs 3N(3N+1)/2 reals: for N = 2001 that is 6003 * 6004 / 2 = 18021006,
  // against 6000 * 6001 / 2 = 18003000 for the 2000-bead capacity.
  const std::string too_big =
      " N= 2001 requires a dimension of  18021006 for the supermatrix\n"
      " The maximum dimension is  18003000\n"
      " You must reduce the number of elements in the model\n"
      " See the User Guide for this program\n";
  // Each row pairs a calculation type with the text the console must begin with; the invalid type
  // 5 still gets the size message, so the size check runs before the type is examined.
  const struct {
    const char* name;
    int ind;
    const char* console_start;
  } rows[] = {
      {"direct method", 1, too_big.c_str()},
      {"double sums limited like the direct method", 2, too_big.c_str()},
      {"invalid type with a too large model", 5, too_big.c_str()},
  };
  BeadModel beads = row_of_beads(2001);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Captured cap;
    PackedSupermatrix a;
    SolverState state;
    HydroResult res;
    SolverFlags flags;
    flags.interaction = static_cast<Interaction>(row.ind);
    // stops_the_run watches cap.out and must see the run stopped; rfind from position 0 only
    // matches at the start, so this checks a prefix of the console, not all of it.
    EXPECT_TRUE(testing::stops_the_run(cap.out, [&] { solve_hydrodynamics(flags, beads, {}, a, state, res, testing::NotesInto{cap}); }));
    EXPECT_EQ(cap.console.str().rfind(row.console_start, 0), 0u) << cap.console.str();
  }
}

// The double sums of IND 3 take models beyond the supermatrix capacity.
TEST(Vanto, LargeDoubleSumsPassTheSizeCheck) {
  // One bead more than the direct-method capacity, yet IND 3 must solve it without stopping.
  BeadModel beads = row_of_beads(2001);
  beads.y[7] += 1.0f;  // off the line, so the rotation is defined
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  HydroResult res;
  SolverFlags flags;
  flags.interaction = Interaction::DoubleSumLarge;
  solve_hydrodynamics(flags, beads, {}, a, state, res, testing::NotesInto{cap});
  EXPECT_GT(res.dt, 0.0f);
  EXPECT_TRUE(res.rotation_defined);
  EXPECT_NE(cap.log.str().find("    DOUBLE SUM UNCORRECTED, REDUCED QUANTITIES: DT,DR,"),
            std::string::npos);
}

TEST(Vanto, ModelThatFillsTheSupermatrixExactlyIsSolved) {
  // Capacity for two beads: 6*7/2 reals. Two beads fit, three do not.
  PackedSupermatrix a(PackedSupermatrix::packed_size(6));
  SolverState state;
  HydroResult res;
  SolverFlags flags;
  Captured cap;
  BeadModel two = row_of_beads(2);
  // Two beads need 6 * 7 / 2 = 21 reals, exactly the storage given, so no throw; the same matrix
  // then refuses three beads, which need 9 * 10 / 2 = 45.
  EXPECT_NO_THROW(solve_hydrodynamics(flags, two, {}, a, state, res, testing::NotesInto{cap}));
  EXPECT_GT(res.dt, 0.0f);
  BeadModel three = row_of_beads(3);
  EXPECT_TRUE(testing::stops_the_run(cap.out, [&] { solve_hydrodynamics(flags, three, {}, a, state, res, testing::NotesInto{cap}); }));
  EXPECT_NE(cap.console.str().find(" N=    3 requires a dimension of        45 for the supermatrix\n"
                                   " The maximum dimension is        21\n"),
            std::string::npos);
}

TEST(Vanto, RefusesAnUnknownCalculationType) {
  // 5 is refused here because two beads pass the size check; with 2001 beads the size message came
  // first instead.
  for (int ind : {-1, 5, 7, 10}) {
    SCOPED_TRACE(ind);
    BeadModel beads = row_of_beads(2);
    Captured cap;
    PackedSupermatrix a;
    SolverState state;
    HydroResult res;
    SolverFlags flags;
    flags.interaction = static_cast<Interaction>(ind);
    EXPECT_TRUE(testing::stops_the_run(cap.out, [&] { solve_hydrodynamics(flags, beads, {}, a, state, res, testing::NotesInto{cap}); }));
    char want[80];
    // %12d right-aligns the value in twelve columns; the whole console must be this one line, with
    // nothing written before it.
    std::snprintf(want, sizeof want, "  ERROR IND=%12d NOT EQUAL 0, 1, 2, 3, 4 or 9\n", ind);
    EXPECT_EQ(cap.console.str(), want);
  }
}

// IND 4 writes the eight-value iterative line and no VIS.
TEST(Vanto, IterativeWritesItsResultsLine) {
  BeadModel beads = row_of_beads(5);
  // Lifting one bead by 1.5 in z takes the model off the line.
  beads.z[2] += 1.5f;
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  HydroResult res;
  SolverFlags flags;
  flags.interaction = Interaction::Iterative;
  solve_hydrodynamics(flags, beads, {}, a, state, res, testing::NotesInto{cap});
  const std::string log = cap.log.str();
  const std::string head =
      "    ITERATIVE RESULTS: REDUCED QUANTITIES: DT,DR,TAUH, TIM1,TIM2,TIM3,TIM4,TIM5\n";
  const auto at = log.find(head);
  ASSERT_NE(at, std::string::npos) << log;
  // The values run from the end of the heading to the next newline; 4 + 8 * 11 = 92 characters
  // means eight fields of eleven after a four-character lead, with no ninth field for VIS.
  const std::string values = log.substr(at + head.size(), log.find('\n', at + head.size()) - at - head.size());
  EXPECT_EQ(values.size(), 4u + 8u * 11u) << values;
  EXPECT_FALSE(res.viscosity_computed);
}

TEST(Vanto, WritesTheReducedResultsLineOnTheLog) {
  // One bead of radius 1 with the rotational volume correction:
  // DT = 1, DR = 3/4, all times 1/(6 DR), VIS = 0.
  BeadModel beads;
  beads.add(0, 0, 0, 1);
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  HydroResult res;
  SolverFlags flags;
  flags.interaction = Interaction::FreeDraining;
  flags.ivolr = 1;
  solve_hydrodynamics(flags, beads, {}, a, state, res, testing::NotesInto{cap});
  // With DR = 3/4 every time is 1/(6 * 0.75) = 0.2222; the log must hold exactly the exit note,
  // the heading, the values and one blank line.
  EXPECT_EQ(cap.log.str(),
            "  FUERA DE  trv_d\n"  // free format: a blank, then the text as it stands
            "    Results in REDUCED units: DT,DR,TIMH,TIM1,TIM2,TIM3,TIM4,TIM5,VIS\n"
            "    0.1000E+01 0.7500E+00 0.2222E+00 0.2222E+00 0.2222E+00 0.2222E+00 0.2222E+00"
            " 0.2222E+00 0.0000E+00 \n"  // the 1X after the last value is written
            "\n");
  // A normal solve writes nothing to the console.
  EXPECT_EQ(cap.console.str(), "");
}

TEST(Vanto, SameLogLinesForInteractingAndFreeBeads) {
  auto log_of = [](int ind) {
    BeadModel beads = testing::dumbbell(1.0, 3.0);
    Captured cap;
    PackedSupermatrix a;
    SolverState state;
    HydroResult res;
    SolverFlags flags;
    flags.interaction = static_cast<Interaction>(ind);
    solve_hydrodynamics(flags, beads, {}, a, state, res, testing::NotesInto{cap});
    return cap.log.str();
  };
  const std::string rpy = log_of(1), free = log_of(9);
  // find gives the start of "VIS\n" and 4 is its length, so cut falls just after the second
  // heading line.
  const auto cut = rpy.find("VIS\n") + 4;  // the two heading lines
  EXPECT_EQ(rpy.substr(0, cut), free.substr(0, cut));
  EXPECT_NE(rpy, free);
  // Equal sizes with different text show that the values are written in fixed-width fields.
  EXPECT_EQ(rpy.size(), free.size());
}

// A sphere of radius R (model units) seen through its reduced results: the
// conversion must give the Stokes-Einstein, Stokes-Einstein-Debye, Einstein
// and Svedberg values.
TEST(ToPhysical, SphereGivesTheClassicalValues) {
  // R = 20 model units of 1e-8 cm is a sphere of radius 2e-7 cm.
  const double big_r = 20.0, length = 1.0e-8, t = 293.0, eta = 0.01, mw = 14000, b = 0.25;
  const double pi = std::numbers::pi, kt = 1.380066e-16 * t, avogadro = 6.023e23;
  HydroResult res;
  // A solid sphere has Rg = sqrt(3/5) R.
  res.rg = static_cast<Real>(std::sqrt(0.6) * big_r);
  res.volume = static_cast<Real>(4.0 / 3.0 * pi * big_r * big_r * big_r);
  res.dt = static_cast<Real>(1.0 / big_r);
  const double dr_reduced = 3.0 / (4.0 * big_r * big_r * big_r);
  // For a sphere the three rotational eigenvalues all equal DR, and every relaxation time is 1/(6
  // DR).
  res.eigenvalues = {static_cast<Real>(dr_reduced), static_cast<Real>(dr_reduced),
                     static_cast<Real>(dr_reduced)};
  for (auto& tim : res.relaxation_times) tim = static_cast<Real>(1.0 / (6.0 * dr_reduced));
  res.intrinsic_viscosity = static_cast<Real>(2.5 * res.volume);

  const double r_cm = big_r * length;
  // Stokes-Einstein DT = kT/(6 pi eta R) and Stokes-Einstein-Debye DR = kT/(8 pi eta R^3), with k
  // in erg/K and lengths in cm, so both come out in CGS units.
  const double dt = kt / (6 * pi * eta * r_cm);
  const double dr = kt / (8 * pi * eta * r_cm * r_cm * r_cm);
  const double volume = 4.0 / 3.0 * pi * r_cm * r_cm * r_cm;
  const double gas_constant = 83121376.0;  // erg/(K mol), the program's value

  // A want_s of -1 marks s as not computed; with a negative mass the expected viscosity is 2.5 N_A
  // V, not divided by the mass.
  const struct {
    const char* name;
    double mw, buoyancy, want_s, want_eta;
  } rows[] = {
      {"known mass", mw, b, mw * b * dt / (gas_constant * t) * 1e13, 2.5 * avogadro * volume / mw},
      {"negative mass: no s, viscosity per mole", -1, b, -1, 2.5 * avogadro * volume},
      {"negative buoyancy: no s", mw, -0.1, -1, 2.5 * avogadro * volume / mw},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    PhysicalConstants pc;
    pc.t = static_cast<Real>(t);
    pc.eta = static_cast<Real>(eta);
    pc.unit_cm = static_cast<Real>(length);
    pc.mw = static_cast<Real>(row.mw);
    pc.buoyancy = static_cast<Real>(row.buoyancy);
    // res is reused across rows; each call must rebuild res.phys from the same reduced values and
    // the row's constants.
    to_physical(pc, res);
    const auto& p = res.phys;
    EXPECT_NEAR(p.dt, dt, 2e-6 * dt);
    for (Real e : p.eigenvalues) EXPECT_NEAR(e, dr, 2e-6 * dr);
    for (Real tau : p.tau) EXPECT_NEAR(tau, 1 / (6 * dr), 2e-6 / (6 * dr));
    EXPECT_NEAR(p.rg_cm, std::sqrt(0.6) * r_cm, 1e-6 * r_cm);
    EXPECT_NEAR(p.volume_cm3, volume, 2e-6 * volume);
    EXPECT_NEAR(p.intrinsic_viscosity, row.want_eta, 2e-6 * row.want_eta);
    // Scaling by |want_s| keeps the bound positive for the -1 rows.
    EXPECT_NEAR(p.s, row.want_s, 2e-6 * std::abs(row.want_s));
  }
  // M = 0 is a known mass: [eta] is divided by it (and is infinite), s is 0.
  PhysicalConstants zero_mass;
  zero_mass.mw = 0.0f;
  zero_mass.buoyancy = 0.25f;
  // Only mw and buoyancy are set here; a zero mass still counts as known, so s = 0 * b * DT / (R
  // T) = 0.
  to_physical(zero_mass, res);
  EXPECT_TRUE(std::isinf(res.phys.intrinsic_viscosity));
  EXPECT_EQ(res.phys.s, 0.0f);
}

}  // namespace
}  // namespace mortavel
