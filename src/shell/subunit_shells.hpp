// Shell and filling models of a subunit structure (IMODE 41): minibeads
// placed ring by ring on the surface of every body, and a close-packed
// filling of every body for the non-hydrodynamic properties.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/numeric.hpp"
#include "model/bead_model.hpp"
#include "model/shell_series.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

// A proper rotation whose third column is the unit vector of polar angle
// theta and azimuth phi (the body's axis); columns e1, e2, e3, e1 x e2 = e3.
// Defined for every direction, the xy-plane (theta = 90 degrees) included.
using Rotation = std::array<std::array<double, 3>, 3>;  // [row][column]
Rotation body_rotation(double theta, double phi);

// SUBSHELL: the minibeads of radius sigma on the surfaces of the subunits of
// types 1 to 4, in place, with every minibead that lies within sigma of a
// later one removed. Extra beads are not included. Ends the case (CaseStop)
// when sigma is not below the radius of a closed cylinder.
BeadModel subunit_shell(const SubunitStructure& s, Real sigma);

// The shell of one sigma as the shell step keeps it: the surface minibeads,
// then the extra beads with their own radii; the radius of gyration and the
// volume of the structure.
Shell subunit_shell_model(const SubunitStructure& s, Real sigma);

// What building a filling model of subunits does, told as it happens, so
// that the console shows it as it goes and a stop comes after it.
struct SubunitFillingStarted {
  int requested = 0;  // minibeads asked for
  Real volume = 0.0f;  // of the structure, angstrom^3
  Real sigma = 0.0f;   // the minibead radius estimated from it
};
struct SubunitFilled {
  int subunit = 0;  // from 1
  int minibeads = 0;
  double volume = 0.0;  // from the lattice count, angstrom^3
  double rg2 = 0.0;     // angstrom^2
};
struct FillingExtraBeadsAdded {
  int extra = 0;
};
struct SubunitFillingDone {
  int minibeads = 0;
  std::optional<std::array<Real, 3>> first;  // the first minibead's centre
};
using SubunitFillingNote =
    std::variant<SubunitFillingStarted, SubunitFilled, FillingExtraBeadsAdded, SubunitFillingDone>;
using SubunitFillingSink = std::function<void(const SubunitFillingNote&)>;

// FILLINSUB: about `nreq` equal minibeads filling every subunit, then the
// extra beads with their own radii. Stops the run on overflow. A subunit
// whose lattice would exceed max_lattice_points (semi-axes far apart, or far
// smaller than the structure) ends the case, naming `source` (the subunit
// file) and the subunit.
FillingModel subunit_filling(const SubunitStructure& s, int nreq, const std::string& source,
                             const SubunitFillingSink& tell);

}  // namespace mortavel
