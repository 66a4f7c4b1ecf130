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

CaseModels build_from_bead_file(const Settings&, const CaseInput& input, RunState&,
                                records::Outputs& out) {
  CaseModels m;
  read_bead_file(input.header.structure_path(), m.beads, out);
  return m;
}

CaseModels build_from_voxels(const Settings& settings, const CaseInput& input, RunState& run,
                             records::Outputs& out) {
  CaseModels m;
  m.primary = voxel_primary_model(settings, input.header, run.pdblog, out);
  return m;
}

CaseModels build_from_map(const Settings& settings, const CaseInput& input, RunState& run,
                          records::Outputs& out) {
  CaseModels m;
  m.primary = map_primary_model(settings, input.header, *input.map, run.pdblog, out);
  return m;
}

CaseModels build_from_atoms(const Settings& settings, const CaseInput& input, RunState& run,
                            records::Outputs& out) {
  CaseModels m;
  m.primary = atomic_primary_model(settings, input.header, input.aer.value_or(0.0f), run.pdblog, out);
  return m;
}

CaseModels build_from_subunits(const Settings&, const CaseInput& input, RunState&,
                               records::Outputs& out) {
  CaseModels m;
  m.subunits = read_subunit_file(input.header.structure_path(), out);
  return m;
}

constexpr std::array rows{
    InputKindRow{InputKind::Beads, "vanto.dat", "bead-model file", build_from_bead_file, false,
                 true, false, ""},
    InputKindRow{InputKind::Atoms, "glantive.dat", "atomic coordinates (PDB or mmCIF)",
                 build_from_atoms, true, false, true, ""},
    InputKindRow{InputKind::Nmr, "quirbelt.dat", "atomic coordinates with NMR relaxation",
                 build_from_atoms, true, false, true, ""},
    InputKindRow{InputKind::Map, "teskolan.dat", "density map", build_from_map, true, false, true,
                 pdbspi_file},
    InputKindRow{InputKind::Voxels, "mortavel.dat", "PIXBIT voxel file", build_from_voxels, true,
                 false, true, pdbpix_file},
    InputKindRow{InputKind::Subunits, "veldrank.dat", "subunit structure", build_from_subunits,
                 true, true, false, ""},
};

}  // namespace

std::span<const InputKindRow> input_kinds() { return rows; }

const InputKindRow* find_input_kind(int imode) {
  for (const InputKindRow& r : rows)
    if (imode_of(r.kind) == imode) return &r;
  return nullptr;
}

const InputKindRow& input_kind(InputKind kind) { return *find_input_kind(imode_of(kind)); }

}  // namespace mortavel
