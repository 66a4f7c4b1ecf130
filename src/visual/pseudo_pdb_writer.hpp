// Bead model as a minimal PDB text file (".bea"): one ATOM record per bead,
// every bead the element "O", coordinates scaled so that bead 1 has radius 1.4,
// and CONECT records for the connectors.
#pragma once

#include <array>
#include <ostream>
#include <span>

#include "core/numeric.hpp"
#include "records/outputs.hpp"

namespace mortavel::visual {

// Writes beads 1..nb (x, y, z) and the connector table (rows of 1-based bead
// numbers) to `os`. r1 is the radius of bead 1; a radius that is not
// positive gives no scale at all (coordinates written as they are). A bead
// with more than 40 neighbours ends the CONECT part with a console line.
void modpb2(int nb, Real r1, std::span<const Real> x, std::span<const Real> y,
            std::span<const Real> z, std::span<const std::array<int, 2>> connectors,
            std::ostream& os, records::Outputs& out);

}  // namespace mortavel::visual
