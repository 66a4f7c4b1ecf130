// The subunit file of IMODE 41: ellipsoids of revolution and cylinders, each
// with a centre, an axis direction and two semi-axes, and extra beads
// (spheres), with the volume, surface and radius of gyration of the assembly.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

#include "core/numeric.hpp"
#include "structure/structure_notes.hpp"

namespace mortavel {

constexpr int max_subunits = 1000;  // subunits, extra beads and their sum

// The kinds of body of a subunit file; the number is the TYPE of its line.
// The semi-axis along the body's axis is SEMILONG for types 1, 2 and 4, and
// SEMISHORT for type 3.
enum class BodyType : int {
  ExtraBead = 0,
  EllipsoidAlongAxis = 1,  // prolate about its axis
  OpenCylinder = 2,
  FlatEllipsoid = 3,       // oblate about its axis
  ClosedCylinder = 4,
};
constexpr int type_number(BodyType t) { return static_cast<int>(t); }

struct Subunit {
  BodyType type = BodyType::ExtraBead;
  Real x = 0, y = 0, z = 0;  // centre, angstrom
  Real theta = 0, phi = 0;  // axis direction, radians
  Real semilong = 0, semishort = 0;  // angstrom
};

struct SubunitStructure {
  std::vector<Subunit> bodies;  // the NSUB subunits, then the extra beads as type 0
  int nsub = 0;
  int nextra = 0;
  Real rg2 = 0;      // square radius of gyration, angstrom^2
  Real surface = 0;  // angstrom^2 (extra beads not included)
  Real volume = 0;   // angstrom^3
  // The volume-weighted centre of the file's assembly, angstrom. The bodies
  // and extra beads are stored moved by minus this centre, as the other
  // roads move their models to the origin: far from the origin the solver's
  // single-precision rotational sums lose digits (0.3 % of Dr at 120 A).
  std::array<Real, 3> translation{};
};

// Volume, surface and mean square distance from its own centre of one body,
// by its type (0 to 4).
struct BodyMeasures {
  double volume = 0, surface = 0, s2 = 0;
};
BodyMeasures body_measures(BodyType type, double a, double b);

// SUBREAD from an open stream; `source` names it in messages. The notes echo
// the file and give the measures of every body. A bad or missing value, a type outside 0-4, a
// semi-axis that is not positive or a negative extra-bead radius throws
// records::InputError naming the file and line; counts above the capacity
// stop the run (RunStop).
SubunitStructure read_subunit_file(std::istream& in, const std::string& source,
                                   StructureNotes& notes);
// The same from the file named `filestruct` (it must exist).
SubunitStructure read_subunit_file(const std::string& filestruct, StructureNotes& notes);

}  // namespace mortavel
