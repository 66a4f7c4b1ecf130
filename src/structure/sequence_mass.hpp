// Molecular weight and partial specific volume of a protein from its
// amino-acid sequence (MWVBAR): the residues of the SEQRES records of a PDB
// file (or the entity sequences of an mmCIF file) looked up in a table of 22
// residue types, with typical values when the file has no usable sequence.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "core/numeric.hpp"
#include "model/case_input.hpp"

namespace mortavel {

// The sequence list holds at most this many residues.
constexpr int sequence_capacity = 10000;

struct SequenceResidue {
  char chain = ' ';
  int number_in_chain = 0;  // from 1
  std::string code;         // three letters, as written
};

struct SequenceReading {
  bool has_seqres = false;    // the file had a sequence record at all
  bool exceeded = false;      // more residues than the sequence list holds
  std::vector<SequenceResidue> residues;
};

// The SEQRES records of PDB text: per chain, the residue count of columns
// 15-17 on its first line, then that many codes, 13 per line from column 20
// (columns 20-22, 24-26, ...), on its consecutive SEQRES lines.
SequenceReading read_seqres(std::istream& pdb);

// One row of the residue table.
struct ResidueType {
  const char* code;
  double mass_da;
  double listed_vbar;  // cm3/g, used 0.002 lower
  double del68;        // hydration scale 1
  double del40;        // hydration scale 2
};

// The table row of a code (exact three-character match), or nullptr.
const ResidueType* find_residue_type(const std::string& code);

struct SequenceSums {
  int nres = 0;
  Real mass_da = 0.0f;
  Real vbar = 0.0f;     // cm3/g, from the lowered specific volumes
  Real del68 = 0.0f;
  Real del40 = 0.0f;
};

// The sums over `residues`; unknown codes count as UNK.
SequenceSums sequence_sums(const std::vector<SequenceResidue>& residues);

// Where a residue of the sequence was found in the residue table.
struct ResidueMatch {
  int row = 0;               // from 1; the UNK row for a code not found
  bool is_identified = false;
};

// MWVBAR: the mass and specific volume of a structure from its sequence, or
// the typical values (mass 14 per atom of the primary model, 0.72 cm3/g) when
// it has no usable sequence.
struct SequenceMass {
  SequenceReading sequence;
  std::vector<ResidueMatch> matches;  // one per residue; none when the list overflowed
  SequenceSums of_sequence;           // the sums over the residues, when it did not overflow
  bool is_typical = false;            // no usable sequence: the typical values are used
  SequenceSums sums;                  // the values used
};
SequenceMass sequence_mass(const SequenceReading& sequence, int atoms);

// Replaces a negative MW and/or VBAR of `conditions` by those of `mass` and
// marks them computed (and typical, when they are).
void use_sequence_mass(const SequenceMass& mass, SolutionConditions& conditions);

}  // namespace mortavel
