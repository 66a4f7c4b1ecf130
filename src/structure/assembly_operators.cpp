/*
 * Turns the biological assemblies gemmi reads from a structure text into the program's own
 * assembly definitions, and applies their operators to coordinates. read_assemblies hands gemmi
 * the whole mmCIF text, but for PDB text only the REMARK 350 lines followed by END. from_gemmi
 * then copies, for each assembly, its generators as parts, with their chain names and each
 * operator's 3x3 rotation and shift. Any exception from gemmi becomes an InputError naming the
 * source.
 */
#include "structure/assembly_operators.hpp"

#include <gemmi/cif.hpp>
#include <gemmi/mmcif.hpp>
#include <gemmi/pdb.hpp>

#include <sstream>
#include <stdexcept>

#include "records/input_error.hpp"

namespace mortavel {

namespace {

// Each gemmi generator becomes one part; mmCIF parts take its subchains (label_asym_id), PDB parts
// its author chains, and operators keep gemmi's order.
std::vector<AssemblyDefinition> from_gemmi(const std::vector<gemmi::Assembly>& assemblies,
                                           bool is_mmcif) {
  std::vector<AssemblyDefinition> out;
  for (const gemmi::Assembly& a : assemblies) {
    AssemblyDefinition d;
    d.id = a.name;
    for (const gemmi::Assembly::Gen& g : a.generators) {
      AssemblyPart part;
      part.names_label_asym_ids = is_mmcif;
      part.chains = is_mmcif ? g.subchains : g.chains;
      for (const gemmi::Assembly::Operator& op : g.operators) {
        AssemblyOperator o;
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) o.rotation[i][j] = op.transform.mat[i][j];
        }
        o.shift = {op.transform.vec.x, op.transform.vec.y, op.transform.vec.z};
        part.operators.push_back(o);
      }
      d.parts.push_back(std::move(part));
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace

std::array<double, 3> AssemblyOperator::apply(const std::array<double, 3>& x) const {
  std::array<double, 3> y{};
  for (int i = 0; i < 3; ++i) {
    // Row i of the rotation dotted with x, plus shift i: an identity rotation with shift (1, 0, 0)
    // takes (2, 3, 4) to (3, 3, 4).
    y[i] = rotation[i][0] * x[0] + rotation[i][1] * x[1] + rotation[i][2] * x[2] + shift[i];
  }
  return y;
}

std::vector<AssemblyDefinition> read_assemblies(const std::string& text, bool is_mmcif,
                                                const std::string& source) {
  try {
    if (is_mmcif) {
      gemmi::cif::Document doc = gemmi::cif::read_memory(text.data(), text.size(), source.c_str());
      // A text with no data block has no assemblies: an empty list, not an error.
      if (doc.blocks.empty()) return {};
      return from_gemmi(gemmi::impl::read_assemblies(doc.blocks.front()), true);
    }
    // Only the REMARK 350 lines: the atoms are the program's own reading,
    // and gemmi need not agree with it on them.
    std::string remarks;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("REMARK 350", 0) == 0) remarks += line + "\n";
    }
    remarks += "END\n";
    return from_gemmi(gemmi::read_pdb_string(remarks, source).assemblies, false);
  } catch (const std::exception& e) {
    throw records::InputError(source, 0, std::string("cannot read the assemblies: ") + e.what());
  }
}

}  // namespace mortavel
