// What the search for the dipoles of an NMR case did besides the dipoles it
// returns, in the order it happened: the option, the source of the bonds, the
// residues it skipped and the tables of the bond file. The search appends
// each note as it happens, so that a stop partway through still leaves what
// came before it; the NMR report writes them as the program's lines.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel::nmr {

// The atoms of a residue that the bond vectors are built from.
enum BondAtom { N, C, CA, CB, H, HA, bond_atom_count };

using Vec3 = std::array<double, 3>;

// One residue index of the bond file: the atoms found for it, its dipole and
// the unit vectors the dipole is built from under the option (each missing
// where the option does not use it or an atom lacks).
struct ResidueBonds {
  char chain = ' ';
  int number = 0;
  std::string name = "   ";
  std::array<std::optional<Vec3>, bond_atom_count> atoms;
  std::array<Real, 3> dipole{};
  // CA->N, C(k-1)->N, CA->CB, CA->C
  std::array<std::optional<Vec3>, 4> units;
};

// The search began, for option IFLAG; a value outside the table stops here.
struct DipoleSearchStarted {
  int iflag = 0;
};
// IFLAG 0: no real dipole.
struct NoRealDipoles {};
struct UserDipoleFileNamed {
  std::string name;
};
// The bonds come from the structure; in internal mode the bond file opens here.
struct BondSearchStarted {};
struct ResidueSkipped {
  long long number = 0;
  char chain = ' ';
  long long index = 0;
  std::string source;
  long line = 0;      // of a PDB text
  long atom_row = 0;  // of the _atom_site table of an mmCIF file, in place of a line
};
// The tables of the bond file, one row per residue index.
struct BondTablesBuilt {
  std::vector<ResidueBonds> residues;
};

using NmrNote = std::variant<DipoleSearchStarted, NoRealDipoles, UserDipoleFileNamed,
                             BondSearchStarted, ResidueSkipped, BondTablesBuilt>;
using NmrNotes = std::vector<NmrNote>;

}  // namespace mortavel::nmr
