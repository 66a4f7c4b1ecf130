// mmCIF atom and sequence tables, as gemmi's CIF parser reads them. The atom
// table is read row by row rather than through a model hierarchy, so that the
// atoms keep the file's order, as the PDB reader keeps the lines' order.
#include "structure/mmcif_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>  // for atol
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/value_limits.hpp"
#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"
#include "structure/cif_tables.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

namespace {

// The atom name as the PDB name columns 13-16 hold it. Old hydrogen names
// that begin with a digit (1HB) start in column 13 too.
std::string pdb_name_field(const std::string& name, const std::string& element) {
  const bool from_13 = name.size() >= 4 || element.size() == 2 ||
                       (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])));
  std::string f = from_13 ? name : " " + name;
  f.resize(4, ' ');
  return f.substr(0, 4);
}

Real coordinate(const std::string& value, const std::string& source, std::size_t row,
                const char* tag) {
  const std::string place = "_atom_site row " + std::to_string(row + 1) + " (" + tag + "): ";
  double c = 0.0;
  try {
    c = records::parse_real(value);
  } catch (const records::FieldError& e) {
    throw records::InputError(source, 0, place + e.what());
  }
  if (!limits::is_length(c)) {
    throw records::InputError(source, 0,
                              place + "the value " + records::number_text(c) + " is beyond " +
                                  records::number_text(limits::max_length) +
                                  " Angstroms, the largest length a model may hold");
  }
  return static_cast<Real>(c);
}

// Entity id -> entity type (polymer, non-polymer, water, ...), from the
// table of _entity.id and _entity.type.
std::map<std::string, std::string> entity_type_table(const CifTable& t) {
  std::map<std::string, std::string> types;
  for (const auto& row : t.rows) types[row[0].text] = row[1].text;
  return types;
}

// Entity id -> the author chains of its atoms, in order of first appearance:
// the chains of an entity when the file has no _entity_poly.pdbx_strand_id.
// From the table of _atom_site.label_entity_id and auth_asym_id.
std::map<std::string, std::vector<std::string>> entity_chains_from_atoms(const CifTable& t) {
  std::map<std::string, std::vector<std::string>> chains;
  for (const auto& row : t.rows) {
    std::vector<std::string>& list = chains[row[0].text];
    const std::string& chain = row[1].text;
    if (std::find(list.begin(), list.end(), chain) == list.end()) list.push_back(chain);
  }
  return chains;
}

}  // namespace

char pdb_column14(const std::string& name, const std::string& element) {
  return pdb_name_field(name, element)[1];
}

MmcifTables read_mmcif_tables(const std::string& text, const std::string& source) {
  // '?' marks the columns a file may lack. The sequence asks for the atom
  // table again: there its two columns may not be absent.
  std::vector<CifTable> tables = read_cif_tables(
      text, source,
      {{"_atom_site.",
        {"label_atom_id", "label_comp_id", "Cartn_x", "Cartn_y", "Cartn_z", "?group_PDB",
         "?type_symbol", "?auth_atom_id", "?auth_comp_id", "?auth_asym_id", "?auth_seq_id", "?id",
         "?label_entity_id", "?pdbx_PDB_model_num", "?label_alt_id", "?pdbx_PDB_ins_code"}},
       {"_entity.", {"id", "type"}},
       {"_entity_poly_seq.", {"entity_id", "num", "mon_id"}},
       {"_entity_poly.", {"entity_id", "?pdbx_strand_id"}},
       {"_entity.", {"id"}},
       {"_atom_site.", {"label_entity_id", "auth_asym_id"}}});
  if (!tables[0].ok) {
    throw records::InputError(source, 0, "no atom table (_atom_site) with coordinates");
  }
  MmcifTables t;
  t.source = source;
  t.atoms = std::move(tables[0]);
  // Files without group_PDB (as some writers leave them) take the record
  // name from the entity: atoms of polymers are ATOM, all others HETATM.
  t.entity_types = entity_type_table(tables[1]);
  t.sequence = std::move(tables[2]);
  t.polymers = std::move(tables[3]);
  t.entities = std::move(tables[4]);
  t.atom_entities = std::move(tables[5]);
  return t;
}

namespace {

// The atom table of an mmCIF document, row by row, with each row's values as
// the PDB file of the entry would carry them.
class AtomRows {
 public:
  explicit AtomRows(const MmcifTables& t) : t_(t) {}

  std::size_t size() const { return t_.atoms.rows.size(); }
  const std::vector<CifValue>& row(std::size_t i) const { return t_.atoms.rows[i]; }

  // ATOM or HETATM; nullopt for rows of other groups.
  std::optional<bool> is_atom(const std::vector<CifValue>& row) const {
    if (row[5].is_given) {
      const std::string& group = row[5].text;
      if (group != "ATOM" && group != "HETATM") return std::nullopt;
      return group == "ATOM";
    }
    const auto& types = t_.entity_types;
    const auto type = row[12].is_given ? types.find(row[12].text) : types.end();
    return type != types.end() && type->second == "polymer";
  }
  // The author's names are those of the PDB file of the entry.
  static const std::string& name(const std::vector<CifValue>& row) {
    return row[7].is_given ? row[7].text : row[0].text;
  }
  static const std::string& residue(const std::vector<CifValue>& row) {
    return row[8].is_given ? row[8].text : row[1].text;
  }
  static std::string element(const std::vector<CifValue>& row) {
    return row[6].is_given ? row[6].text : std::string();
  }
  static long residue_number(const std::vector<CifValue>& row) {
    return row[10].is_given ? std::atol(row[10].text.c_str()) : 0L;
  }
  // The alternate location, blank for none.
  static char altloc(const std::vector<CifValue>& row) {
    return row[14].is_given && !row[14].text.empty() ? row[14].text[0] : ' ';
  }
  // What tells the residue apart, as columns 22-27 of the PDB line do.
  static std::string residue_key(const std::vector<CifValue>& row) {
    return (row[9].is_given ? row[9].text : std::string()) + "|" +
           (row[10].is_given ? row[10].text : std::string()) + "|" +
           (row[15].is_given ? row[15].text : std::string());
  }
  static std::string model(const std::vector<CifValue>& row) {
    return row[13].is_given ? row[13].text : std::string();
  }

  // The PDB atom line of row `i` to column 54 (the coordinates), and the
  // coordinates.
  // cols 1-6 record | 7-11 serial (I5) | 13-16 name | 18-20 residue | 22 chain |
  // 23-26 residue number (I4) | 31-54 x, y, z (3F8.3)
  std::string pdb_line(std::size_t i, bool is_atom, Real& x, Real& y, Real& z) const {
    const std::vector<CifValue>& r = row(i);
    x = coordinate(r[2].raw, t_.source, i, "Cartn_x");
    y = coordinate(r[3].raw, t_.source, i, "Cartn_y");
    z = coordinate(r[4].raw, t_.source, i, "Cartn_z");
    const std::string chain = r[9].is_given ? r[9].text : std::string(" ");
    const long serial = r[11].is_given ? std::atol(r[11].text.c_str()) : long(i + 1);
    const long seq = residue_number(r);
    return (is_atom ? "ATOM  " : "HETATM") + records::int_field(serial, 5) + " " +
           pdb_name_field(name(r), element(r)) + " " + records::text_field(residue(r), 3) + " " +
           records::text_field(chain, 1) + records::int_field(seq, 4) + "    " +
           records::real_field(x, 8, 3) + records::real_field(y, 8, 3) +
           records::real_field(z, 8, 3);
  }

 private:
  const MmcifTables& t_;
};

}  // namespace

PrimaryModel read_mmcif_spheres(const MmcifTables& tables, Real aer, StructureNotes& notes,
                                bool all_models) {
  const AtomRows atoms(tables);
  ConformerChoice conformer;
  std::vector<std::string> models;  // in order of first appearance
  PrimaryModel model;
  PrimaryModelBuilder builder(model, notes);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const std::vector<CifValue>& row = atoms.row(i);
    const std::optional<bool> is_atom = atoms.is_atom(row);
    if (!is_atom) continue;
    const std::string model_id = AtomRows::model(row);
    if (std::find(models.begin(), models.end(), model_id) == models.end()) models.push_back(model_id);
    if (!all_models && model_id != models.front()) continue;
    const std::string element = AtomRows::element(row);
    if (is_hydrogen(element, pdb_column14(AtomRows::name(row), element))) continue;
    if (!*is_atom && AtomRows::residue(row) == "HOH") continue;
    if (!conformer.keeps(AtomRows::residue_key(row), AtomRows::altloc(row))) continue;
    builder.check_room();
    Real x = 0, y = 0, z = 0;
    // The PDB-reading log shows the PDB atom line of the row.
    const std::string line = atoms.pdb_line(i, *is_atom, x, y, z);
    builder.add_atom(line, x, y, z);
  }
  if (models.size() > 1 && !all_models) {
    notes.push_back(ModelsLeftOut{tables.source, static_cast<int>(models.size())});
  }
  builder.finish(aer);
  model.aer = aer;
  return model;
}

std::string mmcif_as_pdb_atoms(const MmcifTables& tables, AtomRowOrigins* origins) {
  const AtomRows atoms(tables);
  std::string pdb;
  std::optional<std::string> first_model;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const std::vector<CifValue>& row = atoms.row(i);
    const std::optional<bool> is_atom = atoms.is_atom(row);
    if (!is_atom) continue;
    const std::string model = AtomRows::model(row);
    if (!first_model) first_model = model;
    if (model != *first_model) break;
    Real x = 0, y = 0, z = 0;
    std::string line = atoms.pdb_line(i, *is_atom, x, y, z);
    // The conformer and the element, as a PDB file gives them: the bond
    // reader keeps the conformer the primary model keeps.
    line[16] = AtomRows::altloc(row);
    line.resize(76, ' ');
    const std::string element = AtomRows::element(row).substr(0, 2);
    line += std::string(2 - element.size(), ' ') + element;
    pdb += line;
    pdb += '\n';
    if (origins) {
      origins->rows.push_back(i + 1);
      origins->residue_numbers.push_back(AtomRows::residue_number(row));
    }
  }
  pdb += "END\n";
  return pdb;
}

std::vector<SequenceResidue> read_mmcif_model_residues(const MmcifTables& tables) {
  const AtomRows atoms(tables);
  std::vector<SequenceResidue> residues;
  std::optional<std::string> first_model;
  std::string last_key;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const std::vector<CifValue>& row = atoms.row(i);
    if (!atoms.is_atom(row)) continue;
    const std::string model = AtomRows::model(row);
    if (!first_model) first_model = model;
    if (model != *first_model) break;
    std::string key = AtomRows::residue_key(row);
    if (!residues.empty() && key == last_key) continue;
    last_key = std::move(key);
    const char chain = row[9].is_given && !row[9].text.empty() ? row[9].text[0] : ' ';
    residues.push_back({chain, static_cast<int>(AtomRows::residue_number(row)), AtomRows::residue(row)});
  }
  return residues;
}

SequenceReading read_mmcif_sequence(const MmcifTables& tables) {
  const CifTable& seq = tables.sequence;
  const CifTable& polys = tables.polymers;
  const CifTable& ids = tables.entities;
  SequenceReading reading;

  // Entity id -> its monomers in order of their number, the first monomer
  // of each number.
  std::map<std::string, std::vector<std::string>> monomers;
  std::map<std::string, std::string> last_num;
  for (const std::vector<CifValue>& row : seq.rows) {
    const std::string& entity = row[0].text;
    const std::string& num = row[1].text;
    auto [at, fresh] = last_num.try_emplace(entity, num);
    if (!fresh) {
      if (at->second == num) continue;  // microheterogeneity: keep the first
      at->second = num;
    }
    monomers[entity].push_back(row[2].text);
  }

  reading.has_seqres = seq.ok && !seq.rows.empty();
  if (!reading.has_seqres) return reading;
  // The entities in the order of the entity table, each with its chains.
  std::vector<std::pair<std::string, std::vector<std::string>>> entities;
  if (polys.ok && !polys.rows.empty()) {
    for (const std::vector<CifValue>& row : polys.rows) {
      std::vector<std::string> chains;
      if (row[1].is_given) {
        const std::string& strands = row[1].text;
        std::size_t start = 0;
        for (;;) {
          const std::size_t comma = strands.find(',', start);
          std::string id = strands.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          id.erase(std::remove(id.begin(), id.end(), ' '), id.end());
          if (!id.empty()) chains.push_back(id);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
      entities.emplace_back(row[0].text, chains);
    }
  } else {
    for (const std::vector<CifValue>& row : ids.rows) {
      if (monomers.count(row[0].text)) entities.emplace_back(row[0].text, std::vector<std::string>{});
    }
  }
  const auto atom_chains = entity_chains_from_atoms(tables.atom_entities);
  for (auto& [entity, chains] : entities) {
    if (chains.empty()) {
      const auto found = atom_chains.find(entity);
      if (found != atom_chains.end()) chains = found->second;
    }
    if (chains.empty()) chains.push_back(" ");
    const auto found = monomers.find(entity);
    if (found == monomers.end()) continue;
    for (const std::string& chain : chains) {
      int number = 0;
      for (const std::string& code : found->second) {
        if (static_cast<int>(reading.residues.size()) == sequence_capacity) {
          reading.exceeded = true;
          return reading;
        }
        reading.residues.push_back({chain[0], ++number, code});
      }
    }
  }
  return reading;
}

}  // namespace mortavel
