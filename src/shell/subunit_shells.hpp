// Shell and filling models of a subunit structure (IMODE 41): minibeads
// placed ring by ring on the surface of every body, and a close-packed
// filling of every body for the non-hydrodynamic properties.
#pragma once

#include <array>

#include "core/numeric.hpp"
#include "model/bead_model.hpp"
#include "model/shell_series.hpp"
#include "records/outputs.hpp"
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
Shell subunit_shell_model(const SubunitStructure& s, Real sigma, records::Outputs& out);

// FILLINSUB: about `nreq` equal minibeads filling every subunit, then the
// extra beads with their own radii. Stops the run on overflow.
FillingModel subunit_filling(const SubunitStructure& s, int nreq, records::Outputs& out);

}  // namespace mortavel
