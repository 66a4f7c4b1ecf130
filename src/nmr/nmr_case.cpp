// The NMR step of a case: the dipoles of its option, and their relaxation
// at every field.
#include "nmr/nmr_case.hpp"

#include <fstream>
#include <numbers>
#include <sstream>
#include <variant>

#include "records/input_error.hpp"
#include "records/run_stop.hpp"

namespace mortavel::nmr {

namespace {

using records::Console;
using records::Log;
using records::Res;

// The options of the table: bonds from the structure (1 to 4), a user list
// (9), or none (0).
bool is_known_iflag(int iflag) { return (iflag >= 0 && iflag <= 4) || iflag == 9; }

NmrConstants constants_of(const NmrInput& n) {
  return {double(n.gamma_x) * 1e7, double(n.distance) * 1e-8, double(n.shielding) * 1e-6};
}

// IFLAG 2 and 4 take the hydrogen of each bond from the file (H of the
// amide, HA of the alpha carbon): whether the bond tables hold any.
bool has_bond_hydrogen(const NmrNotes& notes, int iflag) {
  const BondAtom hydrogen = iflag == 2 ? H : HA;
  for (const NmrNote& note : notes) {
    if (const auto* tables = std::get_if<BondTablesBuilt>(&note)) {
      for (const ResidueBonds& row : tables->residues)
        if (row.atoms[hydrogen]) return true;
    }
  }
  return false;
}

// The text whose PDB columns the bond search reads: an mmCIF file gives
// its atom rows as the PDB lines of the entry.
std::string bond_search_text(const AtomicStructure& structure, AtomRowOrigins& origins) {
  return structure.mmcif ? mmcif_as_pdb_atoms(*structure.mmcif, &origins) : structure.pdb_text;
}

}  // namespace

bool has_bond_hydrogens(const AtomicStructure& structure, int iflag) {
  AtomRowOrigins origins;
  std::istringstream pdb(bond_search_text(structure, origins));
  NmrNotes notes;
  try {
    bond_vectors(pdb, structure.source, iflag, notes, &origins);
  } catch (const records::InputError&) {
    return false;
  }
  return has_bond_hydrogen(notes, iflag);
}

std::vector<Dipole> case_dipoles(const CaseInput& input, const AtomicStructure& structure,
                                 NmrNotes& notes) {
  const NmrInput& n = *input.nmr;
  notes.push_back(DipoleSearchStarted{n.iflag});
  if (!is_known_iflag(n.iflag)) {
    RunStop stop(Console, "('***ERROR iflag=',I2,' IS NOT ALLOWED. PROGRAM STOPS')", {n.iflag});
    add_place(stop, Console, input.source, n.iflag_line);
    throw stop;
  }
  // With IFLAG 0 there are no real dipoles; the three along the principal
  // axes are still computed, so that the fields report the extreme bonds.
  if (n.iflag == 0) {
    notes.push_back(NoRealDipoles{});
    return {};
  }
  if (n.iflag == 9) {
    const std::string path = n.dipole_path();
    notes.push_back(UserDipoleFileNamed{n.dipole_file});
    std::ifstream file(path);
    if (!file) {
      throw records::InputError(input.source, n.dipole_file_line,
                                "cannot open the user dipoles file " + path);
    }
    return read_user_dipoles(file, path);
  }
  notes.push_back(BondSearchStarted{});
  AtomRowOrigins origins;
  std::istringstream pdb(bond_search_text(structure, origins));
  std::vector<Dipole> d = bond_vectors(pdb, structure.source, n.iflag, notes, &origins);
  if (d.empty()) {
    throw CaseStop(RunStop::with_text(
        Console | Log | Res,
        " *** ERROR: " + input.source + ":" + std::to_string(input.header.filestruct_line) +
            ": the structure " + structure.source +
            " has none of the atoms the dipoles need (ATOM lines with N, C, CA, CB, H or HA)\n"));
  }
  // Without the hydrogens every bond would be "not valid" and the case
  // would end as if it had been computed: stop it, and say which option
  // builds the hydrogens instead.
  if ((n.iflag == 2 || n.iflag == 4) && !has_bond_hydrogen(notes, n.iflag)) {
    const std::string text =
        n.iflag == 2 ? "IFLAG 2 takes the N-H bonds from the amide hydrogens of the structure, but " +
                           structure.source + " has none (ATOM lines named H)"
                     : "IFLAG 4 takes the CA-HA bonds from the alpha hydrogens of the structure, but " +
                           structure.source + " has none (ATOM lines named HA)";
    throw CaseStop(RunStop::with_text(
        Console | Log | Res,
        " *** ERROR: " + input.source + ":" + std::to_string(n.iflag_line) + ": " + text +
            ": use IFLAG 1 (N-H) or 3 (CA-HA), which place the hydrogens from the backbone\n"));
  }
  return d;
}

std::vector<Dipole> with_axis_dipoles(std::vector<Dipole> real, const RotationalAnalysis& a) {
  for (int k = 0; k < 3; ++k) {
    Dipole d;
    d.u = {a.frame[idx3(k, 0)], a.frame[idx3(k, 1)], a.frame[idx3(k, 2)]};
    d.is_valid = true;
    d.name = "   ";
    real.push_back(d);
  }
  return real;
}

FieldResults relax_field(const RotationalAnalysis& a, const NmrConstants& c, double field_t,
                         const std::vector<Dipole>& dipoles, int real_count) {
  FieldResults fr;
  fr.terms = field_terms(c, field_t);
  double sum = 0.0;
  for (std::size_t i = 0; i < dipoles.size(); ++i) {
    fr.dipoles.push_back(relax_dipole(a, fr.terms, dipoles[i].u));
    if (static_cast<int>(i) < real_count && dipoles[i].is_valid) {
      sum += fr.dipoles.back().t1_t2;
      ++fr.valid_count;
    }
  }
  if (fr.valid_count > 0) fr.mean_t1_t2 = sum / fr.valid_count;
  return fr;
}

NmrResults relax_dipoles(const RotationalAnalysis& a, const NmrInput& n,
                         std::vector<Dipole> real) {
  NmrResults results;
  results.analysis = a;
  results.constants = constants_of(n);
  results.real_count = static_cast<int>(real.size());
  for (const Dipole& d : real) results.valid_count += d.is_valid ? 1 : 0;
  results.dipoles = with_axis_dipoles(std::move(real), a);
  for (Real b : n.fields_t) {
    results.fields.push_back(
        relax_field(a, results.constants, b, results.dipoles, results.real_count));
  }
  return results;
}

NmrOutcome nmr_outcome(const NmrResults& results, int iflag) {
  NmrOutcome o;
  o.iflag = iflag;
  o.bonds = results.real_count;
  for (const FieldResults& f : results.fields) {
    NmrFieldOutcome field;
    field.field_t = f.terms.field_t;
    field.proton_mhz = f.terms.field_t * gamma_h_spectrometer / (2.0 * std::numbers::pi * 1e6);
    double t1 = 0.0, t2 = 0.0;
    for (int i = 0; i < results.real_count; ++i) {
      if (!results.dipoles[static_cast<std::size_t>(i)].is_valid) continue;
      t1 += f.dipoles[static_cast<std::size_t>(i)].t1;
      t2 += f.dipoles[static_cast<std::size_t>(i)].t2;
      ++field.valid_bonds;
    }
    if (field.valid_bonds > 0) {
      field.mean_t1_s = t1 / field.valid_bonds;
      field.mean_t2_s = t2 / field.valid_bonds;
    }
    field.mean_t1_t2 = f.mean_t1_t2;
    o.fields.push_back(field);
  }
  return o;
}

}  // namespace mortavel::nmr
