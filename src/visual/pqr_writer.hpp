// A bead model as a PQR file: the PDB atom layout with a charge and a radius
// per atom, which molecular viewers and electrostatics tools read, so that a
// model can be laid over the structure it was built from.
#pragma once

#include <array>
#include <ostream>
#include <span>
#include <string_view>

#include "core/numeric.hpp"

namespace mortavel::visual {

struct PqrModel {
  std::string_view remark;  // what the model is, on a REMARK line
  std::string_view residue;  // residue name of every bead, 3 characters
  std::span<const Real> x, y, z, r;  // centres and radii, angstrom
  // Added to every centre: the model is written in the frame of the
  // structure it was built from.
  std::array<Real, 3> origin{};
  int nextra = 0;  // the last nextra beads are extra beads (HETATM, residue "EXB")
};

// One line per bead, in PDB columns: 1-6 ATOM (HETATM for an extra bead),
// 7-11 serial, 13-16 atom name " X  ", 18-20 residue name, 22 chain "A",
// 23-26 residue number (one residue per bead), 31-54 x, y, z (F8.3),
// 55-60 charge (0.000) and 61-66 radius, in the occupancy and temperature
// factor columns of a PDB reader. Every number keeps a blank before it, so
// that the readers that split PQR lines at blanks find the same fields: a
// value keeps three decimals while that leaves room for the blank and fewer
// beyond (a coordinate outside -99.999 .. 999.999 A, a radius from 10 A).
// Serial and residue numbers past 99999 and 9999 are written in hybrid-36,
// as PDB readers expect. A REMARK line first, END last.
void write_pqr(const PqrModel& model, std::ostream& os);

}  // namespace mortavel::visual
