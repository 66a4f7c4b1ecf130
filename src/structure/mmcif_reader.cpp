// mmCIF atom and sequence tables, as gemmi's CIF parser reads them. The atom
// table is read row by row rather than through a model hierarchy, so that the
// atoms keep the file's order, as the PDB reader keeps the lines' order.
#include "structure/mmcif_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>  // for atol
#include <map>
#include <string>
#include <vector>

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
  try {
    return static_cast<Real>(records::parse_real(value));
  } catch (const records::FieldError& e) {
    throw records::InputError(source, 0,
                              "_atom_site row " + std::to_string(row + 1) + " (" + tag + "): " +
                                  e.what());
  }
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

void read_mmcif_spheres(const std::string& text, const std::string& source, Real aer,
                        bool internal, PrimaryModel& model, PdbLog& pdblog,
                        records::Outputs& out) {
  // '?' marks the columns a file may lack.
  const std::vector<CifTable> tables = read_cif_tables(
      text, source,
      {{"_atom_site.",
        {"label_atom_id", "label_comp_id", "Cartn_x", "Cartn_y", "Cartn_z", "?group_PDB",
         "?type_symbol", "?auth_atom_id", "?auth_comp_id", "?auth_asym_id", "?auth_seq_id", "?id",
         "?label_entity_id"}},
       {"_entity.", {"id", "type"}}});
  const CifTable& atoms = tables[0];
  if (!atoms.ok) {
    throw records::InputError(source, 0, "no atom table (_atom_site) with coordinates");
  }
  // Files without group_PDB (as some writers leave them) take the record
  // name from the entity: atoms of polymers are ATOM, all others HETATM.
  const std::map<std::string, std::string> entity_types = entity_type_table(tables[1]);

  PrimaryModelBuilder builder(internal, model, pdblog, out);
  for (std::size_t i = 0; i < atoms.rows.size(); ++i) {
    const std::vector<CifValue>& row = atoms.rows[i];
    const auto has = [&row](int n) { return row[n].is_given; };
    bool is_atom = false;
    if (has(5)) {
      const std::string& group = row[5].text;
      if (group != "ATOM" && group != "HETATM") continue;
      is_atom = group == "ATOM";
    } else {
      const auto type = has(12) ? entity_types.find(row[12].text) : entity_types.end();
      is_atom = type != entity_types.end() && type->second == "polymer";
    }
    // The author's names are those of the PDB file of the entry.
    const std::string name = has(7) ? row[7].text : row[0].text;
    const std::string residue = has(8) ? row[8].text : row[1].text;
    const std::string element = has(6) ? row[6].text : std::string();
    if (pdb_column14(name, element) == 'H') continue;
    if (!is_atom && residue == "HOH") continue;
    builder.check_room();
    const Real x = coordinate(row[2].raw, source, i, "Cartn_x");
    const Real y = coordinate(row[3].raw, source, i, "Cartn_y");
    const Real z = coordinate(row[4].raw, source, i, "Cartn_z");
    // The line the PDB-reading log shows: the PDB atom line of the row, to
    // column 54 (the coordinates).
    const std::string chain = has(9) ? row[9].text : std::string(" ");
    const long serial = has(11) ? std::atol(row[11].text.c_str()) : long(i + 1);
    const long seq = has(10) ? std::atol(row[10].text.c_str()) : 0L;
    std::string line = records::format(
        "(A6,I5,1X,A4,1X,A3,1X,A1,I4,4X,3F8.3)",
        {is_atom ? std::string("ATOM  ") : std::string("HETATM"), serial,
         pdb_name_field(name, element), residue, chain.substr(0, 1), seq, x, y, z});
    if (!line.empty() && line.back() == '\n') line.pop_back();
    builder.add(line, x, y, z);
  }
  builder.finish(aer);
  model.aer = aer;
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
