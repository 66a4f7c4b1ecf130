// The one table of the kinds of structural input: for each, its main data
// file, which road its cases take, the step that builds its models from the
// structural file, what its shells are built on, its filling model, its
// non-hydrodynamic step, the visual files it draws and what its reports
// show. Adding a kind is one row here and the files of its own step.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/settings.hpp"
#include "model/bead_model.hpp"
#include "model/case_input.hpp"
#include "model/hydro_result.hpp"
#include "model/nonhyd_result.hpp"
#include "model/primary_model.hpp"
#include "model/shell_series.hpp"
#include "props/random_state.hpp"
#include "records/outputs.hpp"
#include "report/kind_report.hpp"
#include "run/run_state.hpp"
#include "shell/shell_models.hpp"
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

  // What was subtracted from the coordinates of the structural input
  // (angstrom) to compute near the origin: added back, a position is in the
  // input's own frame. Atoms: the file's coordinates. Voxels and maps: the
  // coordinates of their pseudo-PDB lines, the grid in angstrom from its
  // corner (voxel centres at (i-1/2) SPACING) or from its first point (map
  // points at (i-1) SPACING). Subunits: the file's coordinates. Bead files
  // are solved as read: zero.
  std::array<Real, 3> moved_by() const;
};

// Builds the models from the structural file; what the reading did goes to
// the notes.
using BuildModels = CaseModels (*)(const Settings&, const CaseInput&, StructureNotes&);

// What the shells of the case are built on, from its models. Stops the run
// when there is nothing to build them on.
using ShellSourceOf = ShellSource (*)(const CaseModels&);

// The filling model that a case's non-hydrodynamic step and visual files
// use: the shell series' own, or one that the kind builds for itself (with
// its lines), built when it is first asked for, at the point of the step
// that needs it.
class CaseFilling {
 public:
  using Build = FillingModel (*)(const CaseInput&, const CaseModels&, records::Outputs&);
  CaseFilling(Build build, const CaseInput& input, const CaseModels& models,
              const ShellSeries& series, records::Outputs& out)
      : build_(build), input_(input), models_(models), series_(series), out_(out) {}
  const FillingModel& get();

 private:
  Build build_;
  const CaseInput& input_;
  const CaseModels& models_;
  const ShellSeries& series_;
  records::Outputs& out_;
  std::optional<FillingModel> built_;
};

// The non-hydrodynamic step of the kind, with its lines: the properties of
// the models the kind computes them for. `solved` is the bead model of the
// last solver call and `last` its results.
using NonHydrodynamicStep = NonHydResult (*)(const NonHydInput&, const CaseModels&, CaseFilling&,
                                             const BeadModel& solved, const HydroResult& last,
                                             RandomState&, records::Outputs&);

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
  // Where the shells are built (null when the kind uses none).
  ShellSourceOf shell_source;
  // The kind's own filling model (null: that of the shell series).
  CaseFilling::Build build_filling;
  // Its non-hydrodynamic step (null for the kind that has none).
  NonHydrodynamicStep nonhydrodynamic;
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
  // The kind's name in the JSON results file, and the banner of its edition.
  std::string_view json_name;
  Banner (*banner)(Interaction);
};

// What the reports of a case of this kind show by its kind.
KindReport kind_report(const InputKindRow& row);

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
