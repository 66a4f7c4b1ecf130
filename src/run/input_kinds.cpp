// The table of input kinds, and the texts of the options drawn from it.
#include "run/input_kinds.hpp"

#include <array>

#include "model/case_names.hpp"
#include "structure/atomic_model.hpp"
#include "structure/bead_file.hpp"
#include "structure/density_map.hpp"
#include "structure/pixbit.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

namespace {

CaseModels build_from_bead_file(const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  m.beads = read_bead_file(input.header.structure_path(), notes);
  return m;
}

CaseModels build_from_voxels(const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  m.primary = voxel_primary_model(input.header, notes);
  return m;
}

CaseModels build_from_map(const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  m.primary = map_primary_model(input.header, *input.map, notes);
  return m;
}

// The structure is read once and kept with the model.
CaseModels build_from_atoms(const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  m.atoms = read_case_structure(input.header, notes);
  m.primary = atomic_primary_model(*m.atoms, input.aer.value_or(0.0f), notes);
  return m;
}

CaseModels build_from_subunits(const CaseInput& input, StructureNotes& notes) {
  CaseModels m;
  m.subunits = read_subunit_file(input.header.structure_path(), notes);
  return m;
}

// Columns after the build step: uses_shells, draws_bead_model, opens_pdb_log,
// pseudo_pdb_file, reads_atom_radius, reads_map_lines, has_sequence,
// relaxes_bonds, draws_filling_with_beads.
constexpr std::array rows{
    InputKindRow{InputKind::Beads, "vanto.dat", "bead file", "bead files", build_from_bead_file,
                 false, true, false, "", false, false, false, false, false},
    InputKindRow{InputKind::Atoms, "glantive.dat", "atomic coordinates (PDB or mmCIF)",
                 "atomic structures in PDB or mmCIF files", build_from_atoms, true, false, true, "",
                 true, false, true, false, false},
    InputKindRow{InputKind::Nmr, "quirbelt.dat", "PDB coordinates with NMR relaxation",
                 "atomic structures with NMR relaxation", build_from_atoms, true, false, true, "",
                 true, false, false, true, false},
    InputKindRow{InputKind::Map, "teskolan.dat", "density map (SPIDER, MRC or text grid)",
                 "density maps", build_from_map, true, false, true, pdbspi_file, false, true, false,
                 false, false},
    InputKindRow{InputKind::Voxels, "mortavel.dat", "PIXBIT voxel file", "voxel files",
                 build_from_voxels, true, false, true, pdbpix_file, false, false, false, false, false},
    InputKindRow{InputKind::Subunits, "veldrank.dat", "subunit structure", "subunit structures",
                 build_from_subunits, true, true, false, "", false, false, false, false, true},
};

}  // namespace

std::span<const InputKindRow> input_kinds() { return rows; }

std::string imode_numbers() {
  std::string s;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (k > 0) s += k + 1 == rows.size() ? " or " : ", ";
    s += std::to_string(imode_of(rows[k].kind));
  }
  return s;
}

std::string imode_choices() {
  std::string s;
  for (const InputKindRow& r : rows) {
    if (!s.empty()) s += ", ";
    s += std::to_string(imode_of(r.kind)) + " " + std::string(r.what);
  }
  return s;
}

std::string data_file_choices() {
  std::string s;
  for (const InputKindRow& r : rows) {
    if (!s.empty()) s += ", ";
    s += std::string(r.data_file) + " for " + std::string(r.data_file_holds);
  }
  return s;
}

const InputKindRow* find_input_kind(int imode) {
  for (const InputKindRow& r : rows)
    if (imode_of(r.kind) == imode) return &r;
  return nullptr;
}

const InputKindRow& input_kind(InputKind kind) { return *find_input_kind(imode_of(kind)); }

}  // namespace mortavel
