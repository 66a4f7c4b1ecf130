// The biological assemblies a structure file defines (REMARK 350 of a PDB
// file; _pdbx_struct_assembly_gen and _pdbx_struct_oper_list of an mmCIF
// file), parsed with gemmi. Like cif_tables.cpp, its source is compiled as
// C++17 (gemmi's headers), so this header uses nothing newer.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace mortavel {

// x' = rotation x + shift, in angstrom.
struct AssemblyOperator {
  std::array<std::array<double, 3>, 3> rotation{};
  std::array<double, 3> shift{};

  std::array<double, 3> apply(const std::array<double, 3>& x) const;
};

// Chains and the operators applied to each of them, in order.
struct AssemblyPart {
  // Author chain ids (PDB), or label_asym_id values (mmCIF), as the file's
  // assembly tables name them.
  std::vector<std::string> chains;
  bool names_label_asym_ids = false;
  std::vector<AssemblyOperator> operators;
};

struct AssemblyDefinition {
  std::string id;
  std::vector<AssemblyPart> parts;
};

// The assemblies of the file whose text is `text`: from its REMARK 350
// lines when `is_mmcif` is false. A text gemmi cannot parse is an InputError
// naming `source`.
std::vector<AssemblyDefinition> read_assemblies(const std::string& text, bool is_mmcif,
                                                const std::string& source);

}  // namespace mortavel
