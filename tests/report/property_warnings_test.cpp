// Final properties that are not physical: which ones are warned of, in what
// words, and the cause each warning names.
#include "report/property_warnings.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/captured_outputs.hpp"

namespace mortavel {
namespace {

// Real is the float type of the properties, so these match the fields being spoiled.
constexpr Real inf = std::numeric_limits<Real>::infinity();
constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();

// A sound set of properties, to spoil one value at a time.
FinalProperties sound() {
  // Every value is positive and finite. Spoiling one field therefore makes it the only source of a
  // warning in a row.
  FinalProperties p;
  p.dt = 1e-6f;
  p.dr = 1e7f;
  p.rg = 1e-7f;
  p.volume = 1e-20f;
  p.tau = {1e-8f, 1e-8f, 1e-8f, 1e-8f, 1e-8f};
  p.s = 2.0f;
  p.intrinsic_viscosity = 3.5f;
  return p;
}

// Here vbar × rho = 0.73, below 1, so sedimentation is possible. Passing mw = 0 gives the
// missing-molecular-weight case.
SolutionConditions water(Real mw = 14000.0f) {
  SolutionConditions c;
  c.t = 293.0f;
  c.eta = 0.01f;
  c.mw = mw;
  c.vbar = 0.73f;
  c.rho = 1.0f;
  return c;
}

// Only the interaction and the input kind are set. Every other field, such as ivolr, keeps its
// default.
Settings with(Interaction inter, InputKind kind = InputKind::Beads) {
  Settings s;
  s.inter = inter;
  s.kind = kind;
  return s;
}

// The expected text ties the fields of tiny_shells to the model: its third field of 1 is the
// minibead count, and its fourth, 0.75, is the sigma in Angstroms.
const ModelFacts one_bead{false, 1, 0, 0.0f};
const ModelFacts many_beads{false, 40, 0, 0.0f};
const ModelFacts shells{true, 0, 300, 1.0f};
const ModelFacts tiny_shells{true, 0, 1, 0.75f};

TEST(PropertyWarnings, EachUnphysicalValueWithItsLikelyCause) {
  struct Row {
    const char* name;
    Settings settings;
    SolutionConditions conditions;
    FinalProperties props;
    ModelFacts model;
    std::vector<std::string> want;
  };
  std::vector<Row> rows;
  // An empty want list means the function must return no warnings at all.
  rows.push_back({"sound values", with(Interaction::Rpy), water(), sound(), many_beads, {}});
  {
    FinalProperties p = sound();
    p.rg = 0.0f;
    p.dr = nan;
    p.tau = {inf, inf, nan, inf, inf};
    p.intrinsic_viscosity = 0.0f;
    // The expected order (Dr, Rg, relaxation times, viscosity) differs from the order the fields
    // were spoiled in, so the function writes in its own fixed order. All five bad relaxation
    // times, whether NaN or infinite, share one line. Each warning points to its own --ivol
    // option.
    rows.push_back({"one bead without volume corrections", with(Interaction::Rpy), water(), p, one_bead,
                    {" *** Warning: the rotational diffusion coefficient is not a number: use "
                     "--ivolr 1 for a single bead",
                     " *** Warning: the radius of gyration is not positive (0.000E+00 cm): use "
                     "--ivolg 1 for a single bead",
                     " *** Warning: the relaxation times (1), (2), (3), (4), (5) are not positive "
                     "or not finite: use --ivolr 1 for a single bead",
                     " *** Warning: the intrinsic viscosity is not positive (0.000E+00 cm3/g): use "
                     "--ivolv 1 for a single bead"}});
  }
  {
    FinalProperties p = sound();
    p.dr = inf;
    Settings s = with(Interaction::Rpy);
    s.ivolr = 1;  // the advice would be no help: the general cause instead
    // An infinite Dr is worded "is infinite", not "is not a number", and here it falls back to the
    // general bead-model cause.
    rows.push_back({"one bead with the rotational correction", s, water(), p, one_bead,
                    {" *** Warning: the rotational diffusion coefficient is infinite: check the bead "
                     "model (overlapping or nearly coincident beads) and the treatment (--inter)"}});
  }
  {
    FinalProperties p = sound();
    p.dt = -1.471e-8f;
    p.s = -3.424e-3f;
    // Free draining on a shell series blames --inter 9 for both the negative Dt and the negative
    // s. Values are printed in E format with four significant figures.
    rows.push_back({"no interaction on a shell series", with(Interaction::FreeDraining, InputKind::Voxels),
                    water(), p, shells,
                    {" *** Warning: the translational diffusion coefficient is not positive "
                     "(-1.471E-08 cm2/s): --inter 9 leaves out the hydrodynamic interaction, and "
                     "without it the shell models do not extrapolate to the particle; use --inter 1",
                     " *** Warning: the sedimentation coefficient is not positive (-3.424E-03 "
                     "svedberg): --inter 9 leaves out the hydrodynamic interaction, and without it "
                     "the shell models do not extrapolate to the particle; use --inter 1"}});
  }
  {
    FinalProperties p = sound();
    p.dr = -7.797e14f;
    // A shell with a single minibead takes the SIGMAMAX advice rather than the extrapolation cause
    // used at the next case.
    rows.push_back({"shells of one minibead", with(Interaction::Rpy, InputKind::Voxels), water(), p,
                    tiny_shells,
                    {" *** Warning: the rotational diffusion coefficient is not positive (-7.797E+14 "
                     "s-1): the shell of sigma=0.750 Angstroms has only 1 minibead, too few to "
                     "outline the particle; lower SIGMAMAX"}});
  }
  {
    FinalProperties p = sound();
    // Index 2 is reported as relaxation time (3): the warning numbers the times from one, and a
    // single bad time takes the singular form.
    p.tau[2] = -1e-9f;
    rows.push_back({"one relaxation time of a good shell series", with(Interaction::Rpy, InputKind::Voxels),
                    water(), p, shells,
                    {" *** Warning: the relaxation time (3) is not positive (-1.000E-09 s): the "
                     "extrapolation to zero minibead radius left the physical range; check the "
                     "shells and their fits (--internal writes them to NAME.ext, --plots draws "
                     "them)"}});
  }
  {
    FinalProperties p = sound();
    p.intrinsic_viscosity = inf;
    p.s = 0.0f;
    // A molecular weight of 0 explains both an infinite viscosity and a zero s, so both warnings
    // name the same cause.
    rows.push_back({"no molecular weight", with(Interaction::Rpy), water(0.0f), p, many_beads,
                    {" *** Warning: the intrinsic viscosity is infinite: MW is 0; give the molecular "
                     "weight",
                     " *** Warning: the sedimentation coefficient is not positive (0.000E+00 "
                     "svedberg): MW is 0; give the molecular weight"}});
  }
  {
    FinalProperties p = sound();
    p.s = -1.0f;
    SolutionConditions c = water();
    c.vbar = 1.1f;
    // Here vbar × rho = 1.1 × 1.0 = 1.1, at least 1, so the buoyancy cause replaces the others.
    rows.push_back({"a particle lighter than the solvent", with(Interaction::Rpy), c, p, many_beads,
                    {" *** Warning: the sedimentation coefficient is not positive (-1.000E+00 "
                     "svedberg): VBAR x RHO is 1 or more, so the particle does not sediment in "
                     "this solution"}});
  }
  {
    FinalProperties p = sound();
    // not_computed marks a value the method does not produce; it raises no warning, and the row
    // expects none.
    p.intrinsic_viscosity = not_computed;
    rows.push_back({"the viscosity the iterative method does not compute",
                    with(Interaction::Iterative), water(), p, many_beads, {}});
  }
  {
    FinalProperties p = sound();
    p.rotation_defined = false;
    p.dr = not_computed;
    p.tau.fill(not_computed);
    // With rotation_defined false, Dr and all relaxation times set to not_computed produce no
    // warnings.
    rows.push_back({"an undefined rotation", with(Interaction::DoubleSum), water(), p, many_beads, {}});
  }
  {
    // The NMR table has no Rg, volume, [eta] or s: their zeros are no fault.
    FinalProperties p = sound();
    p.rg = p.volume = p.s = p.intrinsic_viscosity = 0.0f;
    p.dt = nan;
    ModelFacts nmr_shells = shells;
    // table_rows(true) limits the checked properties to those of the NMR table. The zeros are then
    // ignored, while the NaN Dt is still warned of.
    nmr_shells.properties = table_rows(true);
    rows.push_back({"an NMR case", with(Interaction::Rpy, InputKind::Nmr), water(), p, nmr_shells,
                    {" *** Warning: the translational diffusion coefficient is not a number: the "
                     "extrapolation to zero minibead radius left the physical range; check the "
                     "shells and their fits (--internal writes them to NAME.ext, --plots draws "
                     "them)"}});
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The whole vector is compared, so both the order and the exact text of each warning matter.
    EXPECT_EQ(property_warnings(r.settings, r.conditions, r.props, r.model), r.want);
  }
}

TEST(PropertyWarnings, WrittenOnTheConsoleTheLogAndTheResultsFile) {
  testing::Captured c;
  FinalProperties p = sound();
  p.volume = -1e-20f;
  // A negative volume on a bead model with default settings takes the general bead-model cause.
  // The same line, with its newline, must appear on all three captured streams.
  write_property_warnings(with(Interaction::Rpy), water(), p, many_beads, c.out);
  const std::string line =
      " *** Warning: the volume is not positive (-1.000E-20 cm3): check the bead model "
      "(overlapping or nearly coincident beads) and the treatment (--inter)\n";
  EXPECT_EQ(c.console.str(), line);
  EXPECT_EQ(c.log.str(), line);
  EXPECT_EQ(c.res.str(), line);
}

}  // namespace
}  // namespace mortavel
