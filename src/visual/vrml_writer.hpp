// Static VRML 2.0 scene of a bead model: one sphere per bead, one cylinder per
// connector, in a standard frame (principal axes, longest side 5 units).
#pragma once

#include <ostream>
#include <vector>

#include "core/numeric.hpp"
#include "visual/visual_scene.hpp"

namespace mortavel::visual {

// The model moved to its radius-weighted centre, turned to the principal axes
// of its radius-weighted second-moment tensor (largest spread along x) and
// scaled so that the longest side of its bounding box, beads included, is 5.
struct AlignedScene {
  std::vector<Real> x, y, z, r;
  std::vector<Real> connector_radius;
};

AlignedScene align_and_scale(const VisualScene& scene);

// Writes the scene to `os`. An invalid connector bead number or colour code
// throws RunStop with the program's message for the console, before
// anything is written.
void write_vrml(const VisualScene& scene, std::ostream& os);

// The same scene, in the same frame, as an X3D file (XML encoding), with the
// same checks.
void write_x3d(const VisualScene& scene, std::ostream& os);

}  // namespace mortavel::visual
