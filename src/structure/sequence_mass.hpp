// Molecular weight and partial specific volume of a structure (MWVBAR): from
// its sequence (the SEQRES records of a PDB file, or the entity sequences of
// an mmCIF file), else from the residues of the model read, else typical
// values. Residues are looked up in one table: the amino acids, common
// modified amino acids, nucleotides and the sugars of glycans.
#pragma once

#include <istream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/numeric.hpp"
#include "model/case_input.hpp"

namespace mortavel {

// The sequence list holds at most this many residues: the RNA and proteins
// of a ribosome fit.
constexpr int sequence_capacity = 200000;

struct SequenceResidue {
  char chain = ' ';
  int number_in_chain = 0;  // from 1 in a sequence; the author's number in a model
  std::string code;         // as written (three letters for amino acids)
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

// The residues of the first model of PDB text, in file order: one per run of
// ATOM and HETATM lines with the same chain, number and insertion code
// (columns 22-27), named by the first of its lines (columns 18-20), so that
// the other conformer of a residue with two does not count twice. Reading
// stops at the first ENDMDL.
std::vector<SequenceResidue> read_model_residues(std::istream& pdb);

// What a residue of the table is made of; it sets its specific volume.
enum class ResidueKind { AminoAcid, Rna, Dna, Sugar };

// One row of the residue table.
struct ResidueType {
  const char* code;
  double mass_da;      // in a chain: the free monomer less one water
  double listed_vbar;  // cm3/g; amino acids are used 0.002 lower
  double del68;        // hydration scale 1
  double del40;        // hydration scale 2
  ResidueKind kind = ResidueKind::AminoAcid;
  // A modified amino acid: the standard one whose volume and hydration it
  // takes. Null for the others.
  const char* parent = nullptr;
};

// The table row of a code (exact match, blanks around it ignored), or nullptr.
const ResidueType* find_residue_type(const std::string& code);

// Every row of the table, in order; the row of UNK stands for the unknown
// codes of a sequence.
std::span<const ResidueType> residue_types();

// Water and heavy water: never part of the particle, passed over silently.
bool is_water_code(const std::string& code);

struct SequenceSums {
  int nres = 0;
  Real mass_da = 0.0f;
  Real vbar = 0.0f;     // cm3/g: the mass-weighted mean of the residues' volumes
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

// The codes of residues left out of a sum, each with its count, in the order
// first met.
using CodeCounts = std::vector<std::pair<std::string, int>>;

// The sums over the residues of a model: those of the table count; waters
// are passed over; every other residue is left out and named in `unknown`.
struct ModelResidueSums {
  SequenceSums sums;  // over the residues found in the table
  CodeCounts unknown;
  int unknown_count() const;
};
ModelResidueSums model_residue_sums(const std::vector<SequenceResidue>& residues);

// MWVBAR: the mass and specific volume of a structure, from the first
// source that serves: its sequence, the residues of its model (when the
// file has no usable sequence), or typical values (mass 14 per atom of the
// primary model, 0.72 cm3/g) when no residue of the model is in the table.
struct SequenceMass {
  SequenceReading sequence;
  std::vector<ResidueMatch> matches;  // one per residue; none when the list overflowed
  SequenceSums of_sequence;           // the sums over the residues, when it did not overflow
  MassSource source = MassSource::Sequence;
  ModelResidueSums of_model;          // when the source is the model's residues
  SequenceSums sums;                  // the values used
};
SequenceMass sequence_mass(const SequenceReading& sequence,
                           const std::vector<SequenceResidue>& model_residues, int atoms);

// Replaces a negative MW and/or VBAR of `conditions` by those of `mass` and
// marks them computed, from the source of `mass`.
void use_sequence_mass(const SequenceMass& mass, SolutionConditions& conditions);

}  // namespace mortavel
