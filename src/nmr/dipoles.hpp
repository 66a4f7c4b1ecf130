// DIPOLESNMR and BONDVECTORS: the unit vectors of the bonds whose relaxation
// is predicted (N-H or CA-HA from the structure, or a user list), each with a
// validity flag and its residue labels.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

#include "core/numeric.hpp"
#include "nmr/nmr_notes.hpp"
#include "structure/mmcif_reader.hpp"

namespace mortavel::nmr {

constexpr int max_dipoles = 2000;
constexpr Real not_built = -9.99f;  // every component of a vector that was not built

struct Dipole {
  std::array<Real, 3> u{not_built, not_built, not_built};  // axes of the coordinate file
  bool is_valid = false;
  int residue = 0;          // residue number in the file; 0 for user dipoles
  char chain = ' ';
  std::string name = "N/A";  // residue name, 3 characters
};

// True when the length of u is within 0.05 of 1.
bool is_unit_length(const std::array<Real, 3>& u);

// IFLAG 1 to 4 from the ATOM lines of a PDB text (the first model only):
// 1 N-H with the hydrogen on the bisector of C(k-1)-N and CA-N, 2 N-H from H,
// 3 CA-HA opposite the other three CA bonds, 4 CA-HA from HA. One dipole per
// residue index from 1 to the highest index read (chains follow one another,
// each offset by the last residue number of the chain before). A residue with
// a missing atom, a proline for N-H, or (IFLAG 1) no peptide bond to the
// residue before (a new chain, a gap) gets no vector. Residue indices outside
// 1..1999 are skipped (ResidueSkipped, one note per residue). The last note
// holds the tables of the bond file (BondTablesBuilt): the six atoms per
// residue index, the dipole and the four unit vectors it is built from.
// The lines of an mmCIF file come with their `origins`: the residue number
// is the row's own, whatever its width, and a skipped residue is named by
// its row of the atom table.
std::vector<Dipole> bond_vectors(std::istream& pdb, const std::string& source, int iflag,
                                 NmrNotes& notes, const AtomRowOrigins* origins = nullptr);

// A user dipole file: the count n in columns 1-3, then n vectors in free
// format. A count wider than its columns, a list shorter than declared or a
// bad vector is an InputError naming the file and line; more than 2000
// dipoles stops the run.
std::vector<Dipole> read_user_dipoles(std::istream& in, const std::string& source);

}  // namespace mortavel::nmr
