// A bead model as the visual writers see it: beads with colours and the
// cylinders (connectors) that join pairs of beads.
#pragma once

#include <vector>

#include "core/numeric.hpp"

namespace mortavel::visual {

// The most beads a scene may have; larger models get no visual files.
constexpr int bead_capacity = 10'000;
// Rows of the connector table of the pseudo-PDB writer.
constexpr int pdb_connector_capacity = 5000;

// Colour codes: indices 1..7 into the table of the VRML writer.
constexpr int colour_ordinary_bead = 3;  // yellow
constexpr int colour_extra_bead = 4;     // blue, extra beads of a subunit model
constexpr int colour_count = 7;

// Output unit of the visual files, as the log names it.
constexpr int output_channel = 14;

struct VisualScene {
  std::vector<Real> x, y, z, r;  // bead centres and radii
  std::vector<int> colour;       // 1..7
  std::vector<int> first, second;          // 1-based bead numbers joined by each connector
  std::vector<Real> connector_radius;
  std::vector<int> connector_colour;       // 1..7

  int beads() const { return static_cast<int>(r.size()); }
  int connectors() const { return static_cast<int>(first.size()); }
};

}  // namespace mortavel::visual
