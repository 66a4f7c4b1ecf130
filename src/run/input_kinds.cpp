// The table of input kinds, and the texts of the options drawn from it.
#include "run/input_kinds.hpp"

#include <array>

#include "model/case_names.hpp"
#include "props/non_hydrodynamic.hpp"
#include "records/run_stop.hpp"
#include "report/non_hydrodynamic_report.hpp"
#include "report/res_header.hpp"
#include "shell/subunit_shells.hpp"
#include "structure/atomic_model.hpp"
#include "structure/bead_file.hpp"
#include "structure/density_map.hpp"
#include "structure/pixbit.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

// Subunit structures give the translation of their subunit file. Every other kind gives the
// primary model's; the bead-file builder never sets that model, so a bead case returns whatever a
// default PrimaryModel holds.
std::array<Real, 3> CaseModels::moved_by() const {
  // The test is on the optional subunits, so a subunit case takes this branch even though its
  // primary model is left empty.
  if (subunits) return subunits->translation;
  return primary.translation;
}

namespace {

// Each builder fills only the members its kind uses and leaves the rest default. The Settings
// parameter is unnamed where the kind needs nothing from it.
CaseModels build_from_bead_file(const Settings&, const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  m.beads = read_bead_file(input.header.structure_path(), notes);
  return m;
}

CaseModels build_from_voxels(const Settings&, const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  // Voxels are built from the case header alone, while the map builder below also needs the map
  // lines of the case.
  m.primary = voxel_primary_model(input.header, notes);
  return m;
}

CaseModels build_from_map(const Settings&, const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  // input.map is dereferenced, so a map case must carry its map lines in its CaseInput before this
  // builder runs.
  m.primary = map_primary_model(input.header, *input.map, notes);
  return m;
}

// The structure is read once and kept with the model.
CaseModels build_from_atoms(const Settings& s, const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  m.atoms = read_case_structure(input.header, notes);
  // A case without AER passes 0.0f as the radius. Only the Atoms and Nmr rows read AER, and both
  // share this builder.
  m.primary = atomic_primary_model(*m.atoms, input.aer.value_or(0.0f), notes, s.all_models);
  return m;
}

CaseModels build_from_subunits(const Settings&, const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  // Only the subunit optional is set; the primary model stays empty. moved_by, shells_on_subunits,
  // fill_subunits and nonhydrodynamic_of_subunits all read this member, and only the Subunits row
  // reaches them.
  m.subunits = read_subunit_file(input.header.structure_path(), notes);
  return m;
}

ShellSource shells_on_primary_model(const CaseModels& m) {
  // An empty primary model stops the run here, on both the console and the log, before any shell
  // is built from it.
  if (m.primary.size() == 0) {
    throw RunStop::with_text(
        records::Console | records::Log,
        " *** ERROR: the primary model has no spheres: no shell model can be built\n");
  }
  // A reference wrapper is returned, not a copy, so the shell source is usable only while the
  // CaseModels it points into lives.
  return std::cref(m.primary);
}

// No emptiness check is made here. This source is only in the Subunits row, whose builder always
// fills subunits.
ShellSource shells_on_subunits(const CaseModels& m) { return std::cref(*m.subunits); }

// Minibeads asked of the filling model of a subunit structure.
constexpr int subunit_filling_size = 2000;

FillingModel fill_subunits(const CaseInput& input, const CaseModels& m, records::Outputs& out) {
  // The structure's path goes along with the filling size, and each filling note is written to the
  // outputs as it is produced. This builder runs only through CaseFilling::get.
  return subunit_filling(*m.subunits, subunit_filling_size, input.header.structure_path(),
                         [&](const SubunitFillingNote& note) { write_subunit_filling_note(note, out); });
}

// The lines of the non-hydrodynamic step, each written as it happens.
NonHydSink lines_of_step(records::Outputs& out) {
  // The lambda captures out by reference, so the sink must not outlive the Outputs it was made
  // from.
  return [&out](const NonHydNote& note) { write_nonhydrodynamic_note(note, out); };
}

// Each step ignores the parameters its kind does not need. For bead files, only the solved bead
// model and its last results are used.
NonHydResult nonhydrodynamic_of_beads(const NonHydInput& in, const CaseModels&, CaseFilling&,
                                      const BeadModel& solved, const HydroResult& last,
                                      RandomState& rng, records::Outputs& out) {
  return bead_model_properties(in, solved, last, rng, out.progress, lines_of_step(out));
}

NonHydResult nonhydrodynamic_of_atoms(const NonHydInput& in, const CaseModels& m, CaseFilling&,
                                      const BeadModel& solved, const HydroResult& last,
                                      RandomState& rng, records::Outputs& out) {
  // Atomic structures also pass their primary model, which is the one read in build_from_atoms.
  return primary_model_properties(in, solved, m.primary, last, rng, out.progress,
                                  lines_of_step(out));
}

NonHydResult nonhydrodynamic_of_filling(const NonHydInput& in, const CaseModels&,
                                        CaseFilling& filling, const BeadModel& solved,
                                        const HydroResult& last, RandomState& rng,
                                        records::Outputs& out) {
  // The Map and Voxels rows have no build_filling, so filling.get() returns the shell series' own
  // filling model here.
  return filling_model_properties(in, solved, filling.get(), last, rng, out.progress,
                                  lines_of_step(out));
}

NonHydResult nonhydrodynamic_of_subunits(const NonHydInput& in, const CaseModels& m,
                                         CaseFilling& filling, const BeadModel& solved,
                                         const HydroResult& last, RandomState& rng,
                                         records::Outputs& out) {
  // The shell's result is computed first, without the filling. It is then handed to
  // subunit_scattering with the count of extra beads and the solved model's unit_cm.
  NonHydResult result =
      subunit_shell_properties(in, solved, last, rng, out.progress, lines_of_step(out));
  // The filling model is built here, between the shell's properties and its own.
  subunit_scattering(m.subunits->nextra, filling.get(), solved.unit_cm, result,
                     lines_of_step(out));
  return result;
}

// Row order sets the order of the texts built below and which row find_input_kind meets first.
// Atoms and Nmr share a builder and a shell source. They differ in the non-hydrodynamic step, the
// sequence and the bond relaxation.
constexpr std::array rows{
    InputKindRow{.kind = InputKind::Beads,
                 .data_file = "vanto.dat",
                 .what = "bead file",
                 .data_file_holds = "bead files",
                 .build_models = build_from_bead_file,
                 .uses_shells = false,
                 .shell_source = nullptr,
                 .build_filling = nullptr,
                 .nonhydrodynamic = nonhydrodynamic_of_beads,
                 .draws_bead_model = true,
                 .opens_pdb_log = false,
                 .pseudo_pdb_file = "",
                 .reads_atom_radius = false,
                 .reads_map_lines = false,
                 .has_sequence = false,
                 .relaxes_bonds = false,
                 .draws_filling_with_beads = false,
                 .json_name = "bead_model",
                 .banner = bead_file_banner},
    InputKindRow{.kind = InputKind::Atoms,
                 .data_file = "glantive.dat",
                 .what = "atomic coordinates (PDB or mmCIF)",
                 .data_file_holds = "atomic structures in PDB or mmCIF files",
                 .build_models = build_from_atoms,
                 .uses_shells = true,
                 .shell_source = shells_on_primary_model,
                 .build_filling = nullptr,
                 .nonhydrodynamic = nonhydrodynamic_of_atoms,
                 .draws_bead_model = false,
                 .opens_pdb_log = true,
                 .pseudo_pdb_file = "",
                 .reads_atom_radius = true,
                 .reads_map_lines = false,
                 .has_sequence = true,
                 .relaxes_bonds = false,
                 .draws_filling_with_beads = false,
                 .json_name = "atomic_structure",
                 .banner = atomic_banner},
    InputKindRow{.kind = InputKind::Nmr,
                 .data_file = "quirbelt.dat",
                 .what = "PDB coordinates with NMR relaxation",
                 .data_file_holds = "atomic structures with NMR relaxation",
                 .build_models = build_from_atoms,
                 .uses_shells = true,
                 .shell_source = shells_on_primary_model,
                 .build_filling = nullptr,
                 .nonhydrodynamic = nullptr,
                 .draws_bead_model = false,
                 .opens_pdb_log = true,
                 .pseudo_pdb_file = "",
                 .reads_atom_radius = true,
                 .reads_map_lines = false,
                 .has_sequence = false,
                 .relaxes_bonds = true,
                 .draws_filling_with_beads = false,
                 .json_name = "atomic_structure_nmr",
                 .banner = nmr_banner},
    InputKindRow{.kind = InputKind::Map,
                 .data_file = "teskolan.dat",
                 .what = "density map (SPIDER, MRC or text grid)",
                 .data_file_holds = "density maps",
                 .build_models = build_from_map,
                 .uses_shells = true,
                 .shell_source = shells_on_primary_model,
                 .build_filling = nullptr,
                 .nonhydrodynamic = nonhydrodynamic_of_filling,
                 .draws_bead_model = false,
                 .opens_pdb_log = true,
                 .pseudo_pdb_file = pdbspi_file,
                 .reads_atom_radius = false,
                 .reads_map_lines = true,
                 .has_sequence = false,
                 .relaxes_bonds = false,
                 .draws_filling_with_beads = false,
                 .json_name = "density_map",
                 .banner = map_banner},
    InputKindRow{.kind = InputKind::Voxels,
                 .data_file = "mortavel.dat",
                 .what = "PIXBIT voxel file",
                 .data_file_holds = "voxel files",
                 .build_models = build_from_voxels,
                 .uses_shells = true,
                 .shell_source = shells_on_primary_model,
                 .build_filling = nullptr,
                 .nonhydrodynamic = nonhydrodynamic_of_filling,
                 .draws_bead_model = false,
                 .opens_pdb_log = true,
                 .pseudo_pdb_file = pdbpix_file,
                 .reads_atom_radius = false,
                 .reads_map_lines = false,
                 .has_sequence = false,
                 .relaxes_bonds = false,
                 .draws_filling_with_beads = false,
                 .json_name = "voxel_file",
                 .banner = voxel_banner},
    InputKindRow{.kind = InputKind::Subunits,
                 .data_file = "veldrank.dat",
                 .what = "subunit structure",
                 .data_file_holds = "subunit structures",
                 .build_models = build_from_subunits,
                 .uses_shells = true,
                 .shell_source = shells_on_subunits,
                 .build_filling = fill_subunits,
                 .nonhydrodynamic = nonhydrodynamic_of_subunits,
                 .draws_bead_model = true,
                 .opens_pdb_log = false,
                 .pseudo_pdb_file = "",
                 .reads_atom_radius = false,
                 .reads_map_lines = false,
                 .has_sequence = false,
                 .relaxes_bonds = false,
                 .draws_filling_with_beads = true,
                 .json_name = "subunits",
                 .banner = subunit_banner},
};

// A kind with shells says where they are built.
constexpr bool shells_have_a_source() {
  // Checked at compile time: a row uses shells exactly when it names a shell source. Beads is the
  // one row with neither.
  for (const InputKindRow& r : rows)
    if (r.uses_shells != (r.shell_source != nullptr)) return false;
  return true;
}
static_assert(shells_have_a_source());

// Every kind but the one that relaxes bonds (which reads no scattering or
// covolume lines) has a non-hydrodynamic step.
constexpr bool nonhydrodynamic_steps_match_their_lines() {
  // Nmr is the only row that relaxes bonds and the only one with a null step. A new row that
  // breaks this pairing fails the build.
  for (const InputKindRow& r : rows)
    if (r.relaxes_bonds != (r.nonhydrodynamic == nullptr)) return false;
  return true;
}
static_assert(nonhydrodynamic_steps_match_their_lines());

}  // namespace

// The span views the namespace-scope constexpr array, so it stays valid for the whole program.
std::span<const InputKindRow> input_kinds() { return rows; }

std::string imode_numbers() {
  std::string s;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // No separator goes before the first number and " or " goes before the last. With three rows
    // this gives "a, b or c"; with one row it gives just the number.
    if (k > 0) s += k + 1 == rows.size() ? " or " : ", ";
    s += std::to_string(imode_of(rows[k].kind));
  }
  return s;
}

std::string imode_choices() {
  std::string s;
  for (const InputKindRow& r : rows) {
    if (!s.empty()) s += ", ";
    // Each entry is the IMODE number, a space and the row's description, joined by ", ".
    s += std::to_string(imode_of(r.kind)) + " " + std::string(r.what);
  }
  return s;
}

std::string data_file_choices() {
  std::string s;
  for (const InputKindRow& r : rows) {
    if (!s.empty()) s += ", ";
    // Each entry pairs a row's data file with what it holds, as in "vanto.dat for bead files".
    s += std::string(r.data_file) + " for " + std::string(r.data_file_holds);
  }
  return s;
}

const InputKindRow* find_input_kind(int imode) {
  // This is a linear search that returns the first row with that IMODE number, or nullptr when no
  // row has it.
  for (const InputKindRow& r : rows)
    if (imode_of(r.kind) == imode) return &r;
  return nullptr;
}

// Any kind passed here needs a row in the table, because the pointer found is dereferenced
// directly.
const InputKindRow& input_kind(InputKind kind) { return *find_input_kind(imode_of(kind)); }

const FillingModel& CaseFilling::get() {
  // Without a builder, the shell series' filling model is returned by reference and nothing is
  // cached.
  if (build_ == nullptr) return series_.filling;
  // The kind's filling model is built on the first call only, writing its lines then. Later calls
  // return the cached model, which lives as long as this CaseFilling.
  if (!built_) built_ = build_(input_, models_, out_);
  return *built_;
}

KindReport kind_report(const InputKindRow& row) {
  // Only the four fields that the reports use are taken from the row.
  return KindReport{row.json_name, row.banner, row.uses_shells, row.relaxes_bonds};
}

}  // namespace mortavel
