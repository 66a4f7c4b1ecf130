/*
 * Narrows a structure already read to one model, some chains or a biological assembly, working on
 * PDB text or on mmCIF tables. select_atoms settles the model, then select_pdb or select_mmcif
 * filters the lines or rows, checks that the model and chains asked for exist, and for an assembly
 * applies each operator of each part to the kept chains, naming the copies with CopyNames. Both
 * paths rewrite the structure in place: its text or tables and its sequence. count_models counts
 * models without reading any atom.
 */
#include "structure/atom_selection.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"
#include "structure/assembly_operators.hpp"
#include "structure/cif_tables.hpp"
#include "structure/pdb_reader.hpp"
#include "structure/structure_file.hpp"

namespace mortavel {

namespace {

std::string listed(const std::vector<std::string>& items) {
  std::string s;
  // Joins with ", "; an empty list reads "none", so a message never ends on a blank.
  for (const std::string& item : items) s += (s.empty() ? "" : ", ") + item;
  return s.empty() ? "none" : s;
}

// rfind from position 0 tests only a prefix of the line.
bool starts(const std::string& line, const char* record) { return line.rfind(record, 0) == 0; }

// Every requested chain is among those read, or an InputError naming the file's chains.
void check_chains(const std::string& source, const std::vector<std::string>& wanted,
                  const std::vector<std::string>& present) {
  // present holds the chains of the model read only, so a chain found only in another model is
  // also refused.
  for (const std::string& c : wanted) {
    if (std::find(present.begin(), present.end(), c) == present.end()) {
      throw records::InputError(source, 0,
                                "--chains: chain " + c + " is not in the file (its chains: " +
                                    listed(present) + ")");
    }
  }
}

void check_model(const std::string& source, int wanted, int models) {
  // A model of 0 or below always passes; it means no single model was chosen.
  if (wanted > models) {
    throw records::InputError(source, 0,
                              "model " + std::to_string(wanted) + " is not in the file (it has " +
                                  std::to_string(models) + ")");
  }
}

const AssemblyDefinition& find_assembly(const std::vector<AssemblyDefinition>& all,
                                        const std::string& id, const std::string& source) {
  for (const AssemblyDefinition& a : all) {
    if (a.id == id) return a;
  }
  // Tells a file with no assemblies apart from a wrong id; the latter lists the ids the file has.
  if (all.empty()) {
    throw records::InputError(source, 0,
                              "--assembly " + id +
                                  ": the file defines no biological assembly (no REMARK 350, or "
                                  "no _pdbx_struct_assembly_gen)");
  }
  std::vector<std::string> ids;
  for (const AssemblyDefinition& a : all) ids.push_back(a.id);
  throw records::InputError(source, 0,
                            "--assembly " + id + ": no such assembly; the file's assemblies: " + listed(ids));
}

// Names the copies of chains in an assembly: the first copy of a chain keeps
// its id, each later copy takes the first one-character id not in use.
class CopyNames {
 public:
  // Seeded with the chains the file uses, so no copy takes one of their ids.
  explicit CopyNames(const std::vector<std::string>& in_use) : used_(in_use.begin(), in_use.end()) {}

  std::string next(const std::string& chain) {
    // The first request for a chain returns it unchanged. With A and B in use, next("A") gives A,
    // then C, then D.
    if (first_.insert(chain).second) return chain;
    static const std::string ids = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (char c : ids) {
      const std::string id(1, c);
      if (used_.insert(id).second) return id;
    }
    // More copies than one-character ids: numbered after the chain's own.
    for (int k = 2;; ++k) {
      const std::string id = chain + "-" + std::to_string(k);
      if (used_.insert(id).second) return id;
    }
  }

 private:
  std::set<std::string> used_;
  std::set<std::string> first_;
};

void add_unique(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// ---- PDB text ----

bool is_coordinate_record(const std::string& line) {
  // TER and ANISOU count as coordinate records so they are dropped with their model or chain.
  return starts(line, "ATOM") || starts(line, "HETATM") || starts(line, "ANISOU") || starts(line, "TER");
}

// Column 22 holds the chain id; a line too short for it counts as chain ' '.
std::string chain_of(const std::string& line) { return std::string(1, line.size() > 21 ? line[21] : ' '); }

// The atom line `line` moved by `op`, with chain `chain`.
std::string moved_line(std::string line, const AssemblyOperator& op, char chain,
                       const std::string& source, long line_no) {
  std::array<double, 3> x{};
  for (int k = 0; k < 3; ++k) {
    try {
      x[k] = records::read_free_real_in_field(line, 31 + 8 * k, 8);
    } catch (const records::FieldError& e) {
      // The reader names the field and the line.
      (void)pdb_coordinates(line, source, line_no);
      throw records::InputError(source, line_no, e.what());
    }
  }
  const std::array<double, 3> y = op.apply(x);
  // Padded so that all three coordinate fields exist before they are replaced.
  if (line.size() < 54) line.resize(54, ' ');
  for (int k = 0; k < 3; ++k) {
    // A moved coordinate that the 8-column field with 3 decimals cannot hold stops the case.
    if (!pdb_field_value(static_cast<Real>(y[k]))) {
      throw records::InputError(source, line_no,
                                "--assembly: a copy of this atom lies beyond what the PDB "
                                "coordinate columns hold");
    }
    line.replace(30 + 8 * k, 8, records::real_field(y[k], 8, 3));
  }
  line[21] = chain;
  return line;
}

void select_pdb(AtomicStructure& s, const AtomSelection& sel, int model) {
  std::vector<std::string> lines;
  {
    std::istringstream in(s.pdb_text);
    for (std::string l; std::getline(in, l);) {
      // Strips the CR of CRLF lines so prefix tests and column positions hold.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(std::move(l));
    }
  }
  const auto wanted_chain = [&](const std::string& c) {
    return sel.chains.empty() || std::find(sel.chains.begin(), sel.chains.end(), c) != sel.chains.end();
  };
  // Lines left out become blank, so that messages keep the file's line numbers.
  int models = 0;
  std::vector<std::string> chains;  // of the model read, in order
  for (std::string& line : lines) {
    if (starts(line, "MODEL")) {
      ++models;
      // With one model chosen, MODEL and ENDMDL lines are blanked so the text reads as a single
      // model.
      if (model > 0) line.clear();
      continue;
    }
    if (starts(line, "ENDMDL")) {
      if (model > 0) line.clear();
      continue;
    }
    if (starts(line, "SEQRES")) {
      // The SEQRES chain id is column 12; other chains' sequences are dropped.
      if (!wanted_chain(line.size() > 11 ? std::string(1, line[11]) : " ")) line.clear();
      continue;
    }
    if (!is_coordinate_record(line)) continue;
    // Atoms before any MODEL record count as model 1, so a file without MODEL records has model 1
    // only.
    if (model > 0 && std::max(models, 1) != model) {
      line.clear();
      continue;
    }
    const std::string chain = chain_of(line);
    // Only ATOM and HETATM lines define which chains are present.
    if (starts(line, "ATOM") || starts(line, "HETATM")) add_unique(chains, chain);
    if (!wanted_chain(chain)) line.clear();
  }
  check_model(s.source, model, std::max(models, 1));
  check_chains(s.source, sel.chains, chains);

  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::istringstream seq(text);
  // Read from the filtered text, so only the wanted chains' SEQRES records remain.
  s.sequence = read_seqres(seq);
  if (sel.assembly.empty()) {
    s.pdb_text = std::move(text);
    return;
  }

  // s.pdb_text is still the unfiltered text here, so its REMARK 350 lines are all present.
  const std::vector<AssemblyDefinition> assemblies = read_assemblies(s.pdb_text, false, s.source);
  const AssemblyDefinition& assembly = find_assembly(assemblies, sel.assembly, s.source);
  std::vector<std::string> kept_chains;
  for (const std::string& c : chains) {
    if (wanted_chain(c)) kept_chains.push_back(c);
  }
  // Seeded with every chain of the model, wanted or not, so copies never reuse a dropped chain's
  // id.
  CopyNames names(chains);
  std::string built;
  for (const std::string& line : lines) {
    // Header records are kept once; atoms are rebuilt below and the sequence comes from residues,
    // so coordinate, END, CONECT, MASTER and SEQRES lines go.
    if (!line.empty() && !is_coordinate_record(line) && !starts(line, "END") &&
        !starts(line, "CONECT") && !starts(line, "MASTER") && !starts(line, "SEQRES")) {
      built += line + "\n";
    }
  }
  std::vector<SequenceResidue> residues;
  std::string atoms;
  for (const AssemblyPart& part : assembly.parts) {
    for (const AssemblyOperator& op : part.operators) {
      // Order is part, operator, then chain in file order; each operator applied to a chain gives
      // one copy with its own name.
      for (const std::string& chain : kept_chains) {
        if (std::find(part.chains.begin(), part.chains.end(), chain) == part.chains.end()) continue;
        const std::string copy = names.next(chain);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const std::string& line = lines[i];
          if (!(starts(line, "ATOM") || starts(line, "HETATM")) || chain_of(line) != chain) continue;
          // i + 1 is the file's line number, since blanked lines kept their places.
          atoms += moved_line(line, op, copy[0], s.source, static_cast<long>(i) + 1) + "\n";
        }
        for (const SequenceResidue& r : s.sequence.residues) {
          // Each copy repeats its chain's SEQRES residues under the copy's id, so a sequence mass
          // counts every copy.
          if (std::string(1, r.chain) == chain) residues.push_back({copy[0], r.number_in_chain, r.code});
        }
      }
    }
  }
  // More residues than sequence_capacity are cut to it, with exceeded set.
  if (residues.size() > static_cast<std::size_t>(sequence_capacity)) {
    s.sequence.exceeded = true;
    residues.resize(sequence_capacity);
  }
  s.sequence.residues = std::move(residues);
  // Header lines, then the moved atoms, then END.
  s.pdb_text = built + atoms + "END\n";
}

// ---- mmCIF tables ----

CifValue number_value(double v) {
  char buf[32];
  // Three decimals, as in the PDB coordinate columns.
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return CifValue{buf, buf, true};
}

void select_mmcif(AtomicStructure& s, const AtomSelection& sel, int model) {
  MmcifTables& t = *s.mmcif;
  const auto text = [](const std::vector<CifValue>& row, std::size_t k) {
    // A value not given reads as an empty string.
    return row[k].is_given ? row[k].text : std::string();
  };
  std::vector<std::string> model_ids;
  std::vector<std::string> chains;
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < t.atoms.rows.size(); ++i) {
    const std::vector<CifValue>& row = t.atoms.rows[i];
    add_unique(model_ids, text(row, 13));
    // Models are numbered by first appearance of column 13's value, not by the value: with ids 5
    // and 7, model 2 is id 7.
    const auto ordinal = std::find(model_ids.begin(), model_ids.end(), text(row, 13)) - model_ids.begin() + 1;
    if (model > 0 && ordinal != model) continue;
    const std::string chain = text(row, 9);
    add_unique(chains, chain);
    // chains already holds this chain, so the chain check sees the model's chains before the chain
    // filter.
    if (!sel.chains.empty() && std::find(sel.chains.begin(), sel.chains.end(), chain) == sel.chains.end()) continue;
    kept.push_back(i);
  }
  check_model(s.source, model, std::max<int>(static_cast<int>(model_ids.size()), 1));
  check_chains(s.source, sel.chains, chains);

  std::map<std::string, int> copies;
  std::vector<std::vector<CifValue>> atoms, entities;
  std::vector<std::size_t> file_rows;
  const auto keep = [&](std::size_t i, std::vector<CifValue> row) {
    atoms.push_back(std::move(row));
    // Entity rows stay parallel to atom rows; a short entity table gives an empty row.
    entities.push_back(t.atom_entities.rows.size() > i ? t.atom_entities.rows[i] : std::vector<CifValue>{});
    // file_rows keeps each kept atom's row in the file, taken from atom_rows when the tables carry
    // it.
    file_rows.push_back(t.atom_rows.empty() ? i : t.atom_rows[i]);
  };
  if (sel.assembly.empty()) {
    for (std::size_t i : kept) keep(i, t.atoms.rows[i]);
    for (const std::string& c : chains) {
      // Without an assembly each wanted chain counts one copy for the sequence.
      if (sel.chains.empty() || std::find(sel.chains.begin(), sel.chains.end(), c) != sel.chains.end()) copies[c] = 1;
    }
  } else {
    const std::vector<AssemblyDefinition> assemblies =
        s.assemblies ? *s.assemblies : read_assemblies(read_structure_text(s.source), true, s.source);
    const AssemblyDefinition& assembly = find_assembly(assemblies, sel.assembly, s.source);
    CopyNames names(chains);
    for (const AssemblyPart& part : assembly.parts) {
      for (const AssemblyOperator& op : part.operators) {
        // Each author chain of the part gets one name per operator.
        std::map<std::string, std::string> copy_of;
        for (std::size_t i : kept) {
          const std::vector<CifValue>& row = t.atoms.rows[i];
          // Column 16 (label_asym_id) is matched against the part's chains, which mmCIF parts name
          // that way.
          const std::string asym = text(row, 16);
          if (std::find(part.chains.begin(), part.chains.end(), asym) == part.chains.end()) continue;
          const std::string chain = text(row, 9);
          // copy_of is new for each operator, so all atoms of one author chain under one operator
          // share one copy name, whichever label_asym_id they carry, and copies counts one per
          // operator.
          auto [at, fresh] = copy_of.try_emplace(chain);
          if (fresh) {
            at->second = names.next(chain);
            ++copies[chain];
          }
          std::array<double, 3> x{};
          for (int k = 0; k < 3; ++k) {
            try {
              x[k] = records::parse_real(row[2 + k].raw);
            } catch (const records::FieldError& e) {
              throw records::InputError(s.source, 0,
                                        "_atom_site row " + std::to_string(file_rows.size() + 1) +
                                            ": " + e.what());
            }
          }
          const std::array<double, 3> y = op.apply(x);
          std::vector<CifValue> moved = row;
          // Coordinates are rewritten with three decimals, and chain column 9 takes the copy's
          // name.
          for (int k = 0; k < 3; ++k) moved[2 + k] = number_value(y[k]);
          moved[9] = CifValue{at->second, at->second, true};
          keep(i, std::move(moved));
        }
      }
    }
  }
  t.atoms.rows = std::move(atoms);
  t.atom_entities.rows = std::move(entities);
  t.atom_rows = std::move(file_rows);
  // One model of all the chains keeps the sequence of the file.
  if (!sel.chains.empty() || !sel.assembly.empty()) s.sequence = read_mmcif_sequence(t, &copies);
}

}  // namespace

int count_models(const std::string& path) {
  try {
    const std::string text = read_structure_text(path);
    if (structure_format(path) == StructureFormat::Mmcif) {
      // Only the pdbx_PDB_model_num column of _atom_site is read.
      const std::vector<CifTable> t = read_cif_tables(text, path, {{"_atom_site.", {"pdbx_PDB_model_num"}}});
      std::set<std::string> ids;
      // Distinct model ids, at least 1 for a file with no atom rows.
      for (const auto& row : t[0].rows) ids.insert(row[0].text);
      return std::max<int>(static_cast<int>(ids.size()), 1);
    }
    int models = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (starts(line, "MODEL")) ++models;
    }
    return std::max(models, 1);
  } catch (const std::exception&) {
    return 1;
  }
}

void select_atoms(AtomicStructure& structure, const AtomSelection& selection, bool all_models) {
  // A whole-file selection leaves the structure as read.
  if (selection.is_whole_file()) return;
  // With an assembly and no model given, model 1 is used unless all_models is set, when 0 keeps
  // every model.
  const int model = selection.model > 0 ? selection.model
                    : (!selection.assembly.empty() && !all_models) ? 1
                                                                    : 0;
  if (structure.mmcif) {
    select_mmcif(structure, selection, model);
  } else {
    select_pdb(structure, selection, model);
  }
}

}  // namespace mortavel
