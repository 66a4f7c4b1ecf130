// The one table of the kinds of structural input: for each, its main data
// file, which road its cases take, and the
// step that builds its models from the structural file. Adding a kind is one
// row here and the files of its own step.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/settings.hpp"
#include "model/bead_model.hpp"
#include "model/case_input.hpp"
#include "model/primary_model.hpp"
#include "structure/atomic_structure.hpp"
#include "structure/structure_notes.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

// What the structure step of a case builds.
struct CaseModels {
  PrimaryModel primary;  // the road through shell models: equal spheres, angstrom
  BeadModel beads;       // the direct road: the bead model that is solved
  // Subunit structures: the bodies and extra beads, in place of a primary model.
  std::optional<SubunitStructure> subunits;
  // Atomic structures: the file as read, for the steps after the model that
  // use it too (the mass from the sequence, the NMR bonds).
  std::optional<AtomicStructure> atoms;
};

// Builds the models from the structural file; what the reading did goes to
// the notes.
using BuildModels = CaseModels (*)(const CaseInput&, StructureNotes&);

struct InputKindRow {
  InputKind kind;
  std::string_view data_file;  // the main data file in the working directory
  // The structural input of the kind, for --help: the --imode entry and the
  // main data file's entry.
  std::string_view what;
  std::string_view data_file_holds;
  BuildModels build_models;
  // Primary model, shell models, one solution per shell and extrapolation;
  // otherwise the one bead model is solved directly.
  bool uses_shells;
  // The visual files show the bead model itself (with the filling model in
  // internal mode) rather than the shell, filling and primary models.
  bool draws_bead_model;
  // The structure becomes PDB lines read into a primary model, through a
  // PDB-reading log (pdblog001.txt, ... in internal mode).
  bool opens_pdb_log;
  // The file that keeps those lines in internal mode, or empty.
  std::string_view pseudo_pdb_file;
  // The case reads AER, the radius of the atomic elements, after its file.
  bool reads_atom_radius;
  // The case reads the map lines (THRESOLD ... NSLICES) after its file.
  bool reads_map_lines;
  // The structure carries its sequence: a negative MW or VBAR asks for the
  // values computed from it.
  bool has_sequence;
  // The case predicts the NMR relaxation of its bonds: it reads the NMR lines
  // in place of the solute, scattering, covolume and IDIFF6 lines, writes
  // the .t12 file (and .bon in internal mode), and no summary line or export
  // file (the run keeps no summary.txt).
  bool relaxes_bonds;
  // In internal mode the bead-model drawing also shows the filling model.
  bool draws_filling_with_beads;
};

std::span<const InputKindRow> input_kinds();

// "11, 21, 25, 31, 34 or 41": the IMODE numbers of the table, for messages.
std::string imode_numbers();
// "11 bead file, 21 ...": each IMODE number with its input, for --help.
std::string imode_choices();
// "vanto.dat for bead files, ...": each main data file with what it holds.
std::string data_file_choices();

// The row of an IMODE number, if it names a kind.
const InputKindRow* find_input_kind(int imode);
const InputKindRow& input_kind(InputKind kind);

}  // namespace mortavel
