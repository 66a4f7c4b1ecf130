// Small structures that several end-to-end tests run: each is quick to
// solve and exercises one kind of input.
#pragma once

#include <string>

namespace mortavel::testing {

// A dipeptide with its amide hydrogens (PDB ATOM lines): small enough to
// solve at once, too small for the automatic shell sizes (it takes shells of
// 1.0-1.6 A), and it has one bond of each kind the NMR cases build.
inline const std::string dipeptide_pdb =
    "ATOM      1  N   ALA A   1       0.000   0.000   0.000  1.00  0.00\n"
    "ATOM      2  CA  ALA A   1       1.200   0.800   0.000  1.00  0.00\n"
    "ATOM      3  C   ALA A   1       2.500   0.100   0.000  1.00  0.00\n"
    "ATOM      4  O   ALA A   1       2.700  -1.100   0.300  1.00  0.00\n"
    "ATOM      5  CB  ALA A   1       1.300   1.600   1.200  1.00  0.00\n"
    "ATOM      6  H   ALA A   1      -0.400  -0.900   0.100  1.00  0.00\n"
    "ATOM      7  N   GLY A   2       3.800   0.000   0.000  1.00  0.00\n"
    "ATOM      8  CA  GLY A   2       5.000   0.800   0.000  1.00  0.00\n"
    "ATOM      9  C   GLY A   2       6.300   0.100   0.000  1.00  0.00\n"
    "ATOM     10  O   GLY A   2       6.500  -1.100   0.300  1.00  0.00\n"
    "ATOM     11  H   GLY A   2       3.400  -0.900   0.100  1.00  0.00\n";

// A subunit file of an antibody-like particle: three ellipsoids, one lying
// in the xy-plane, a closed cylinder and two extra beads.
inline const std::string antibody_subunits =
    "4\n"
    "1   0.0   0.0  25.0   0.0   0.0  22.0  9.0\n"
    "1 -20.0   0.0 -10.0  90.0   0.0  22.0  9.0\n"
    "3  20.0   0.0 -10.0 120.0   0.0  15.0  6.0\n"
    "4   0.0   0.0   0.0   0.0   0.0   6.0  5.0\n"
    "2\n"
    "0.0  12.0  0.0  4.0\n"
    "0.0 -12.0  0.0  3.5\n";

}  // namespace mortavel::testing
