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
#include "records/layout.hpp"
#include "structure/cif_tables.hpp"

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

namespace {

// The atom table of an mmCIF document, row by row, with each row's values as
// the PDB file of the entry would carry them.
class AtomRows {
 public:
  AtomRows(const std::string& text, const std::string& source) : source_(source) {
    // '?' marks the columns a file may lack.
    std::vector<CifTable> tables = read_cif_tables(
        text, source,
        {{"_atom_site.",
          {"label_atom_id", "label_comp_id", "Cartn_x", "Cartn_y", "Cartn_z", "?group_PDB",
           "?type_symbol", "?auth_atom_id", "?auth_comp_id", "?auth_asym_id", "?auth_seq_id", "?id",
           "?label_entity_id", "?pdbx_PDB_model_num"}},
         {"_entity.", {"id", "type"}}});
    atoms_ = std::move(tables[0]);
    if (!atoms_.ok) {
      throw records::InputError(source, 0, "no atom table (_atom_site) with coordinates");
    }
    // Files without group_PDB (as some writers leave them) take the record
    // name from the entity: atoms of polymers are ATOM, all others HETATM.
    entity_types_ = entity_type_table(tables[1]);
  }

  std::size_t size() const { return atoms_.rows.size(); }
  const std::vector<CifValue>& row(std::size_t i) const { return atoms_.rows[i]; }

  // ATOM or HETATM; nullopt for rows of other groups.
  std::optional<bool> is_atom(const std::vector<CifValue>& row) const {
    if (row[5].is_given) {
      const std::string& group = row[5].text;
      if (group != "ATOM" && group != "HETATM") return std::nullopt;
      return group == "ATOM";
    }
    const auto type = row[12].is_given ? entity_types_.find(row[12].text) : entity_types_.end();
    return type != entity_types_.end() && type->second == "polymer";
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
  static std::string model(const std::vector<CifValue>& row) {
    return row[13].is_given ? row[13].text : std::string();
  }

  // The PDB atom line of row `i` to column 54 (the coordinates), and the
  // coordinates.
  std::string pdb_line(std::size_t i, bool is_atom, Real& x, Real& y, Real& z) const {
    const std::vector<CifValue>& r = row(i);
    x = coordinate(r[2].raw, source_, i, "Cartn_x");
    y = coordinate(r[3].raw, source_, i, "Cartn_y");
    z = coordinate(r[4].raw, source_, i, "Cartn_z");
    const std::string chain = r[9].is_given ? r[9].text : std::string(" ");
    const long serial = r[11].is_given ? std::atol(r[11].text.c_str()) : long(i + 1);
    const long seq = r[10].is_given ? std::atol(r[10].text.c_str()) : 0L;
    std::string line = records::format(
        "(A6,I5,1X,A4,1X,A3,1X,A1,I4,4X,3F8.3)",
        {is_atom ? std::string("ATOM  ") : std::string("HETATM"), serial,
         pdb_name_field(name(r), element(r)), residue(r), chain.substr(0, 1), seq, x, y, z});
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

 private:
  std::string source_;
  CifTable atoms_;
  std::map<std::string, std::string> entity_types_;
};

}  // namespace

void read_mmcif_spheres(const std::string& text, const std::string& source, Real aer,
                        bool internal, PrimaryModel& model, PdbLog& pdblog,
                        records::Outputs& out) {
  const AtomRows atoms(text, source);
  PrimaryModelBuilder builder(internal, model, pdblog, out);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const std::vector<CifValue>& row = atoms.row(i);
    const std::optional<bool> is_atom = atoms.is_atom(row);
    if (!is_atom) continue;
    if (pdb_column14(AtomRows::name(row), AtomRows::element(row)) == 'H') continue;
    if (!*is_atom && AtomRows::residue(row) == "HOH") continue;
    builder.check_room();
    Real x = 0, y = 0, z = 0;
    // The PDB-reading log shows the PDB atom line of the row.
    const std::string line = atoms.pdb_line(i, *is_atom, x, y, z);
    builder.add(line, x, y, z);
  }
  builder.finish(aer);
  model.aer = aer;
}

std::string mmcif_as_pdb_atoms(const std::string& text, const std::string& source) {
  const AtomRows atoms(text, source);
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
    pdb += atoms.pdb_line(i, *is_atom, x, y, z);
    pdb += '\n';
  }
  pdb += "END\n";
  return pdb;
}

SequenceReading read_mmcif_sequence(const std::string& text, const std::string& source) {
  const std::vector<CifTable> tables =
      read_cif_tables(text, source,
                      {{"_entity_poly_seq.", {"entity_id", "num", "mon_id"}},
                       {"_entity_poly.", {"entity_id", "?pdbx_strand_id"}},
                       {"_entity.", {"id"}},
                       {"_atom_site.", {"label_entity_id", "auth_asym_id"}}});
  const CifTable& seq = tables[0];
  const CifTable& polys = tables[1];
  const CifTable& ids = tables[2];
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
  const auto atom_chains = entity_chains_from_atoms(tables[3]);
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
