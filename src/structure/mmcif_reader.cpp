// mmCIF atom and sequence tables through gemmi's CIF parser. The atom table
// is read row by row rather than through a model hierarchy, so that the
// atoms keep the file's order, as the PDB reader keeps the lines' order.
#include "structure/mmcif_reader.hpp"

#include <gemmi/cif.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>  // for atol
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/value_limits.hpp"
#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"

namespace mortavel {

namespace {

namespace cif = gemmi::cif;

cif::Document parse(const std::string& text, const std::string& source) {
  try {
    cif::Document doc = cif::read_memory(text.data(), text.size(), source.c_str());
    if (doc.blocks.empty()) throw std::runtime_error("no data block");
    return doc;
  } catch (const records::InputError&) {
    throw;
  } catch (const std::exception& e) {
    // gemmi's message starts with the source and the line when it has them.
    std::string what = e.what();
    if (what.rfind(source, 0) == 0) what = what.substr(std::min(what.size(), source.size() + 1));
    throw records::InputError(source, 0, "not a readable mmCIF file: " + what);
  }
}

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

// Entity id -> entity type (polymer, non-polymer, water, ...).
std::map<std::string, std::string> entity_type_table(cif::Block& block) {
  std::map<std::string, std::string> types;
  cif::Table t = block.find("_entity.", {"id", "type"});
  for (std::size_t i = 0; i < t.length(); ++i) types[t[i].str(0)] = t[i].str(1);
  return types;
}

// Entity id -> the author chains of its atoms, in order of first appearance:
// the chains of an entity when the file has no _entity_poly.pdbx_strand_id.
std::map<std::string, std::vector<std::string>> entity_chains_from_atoms(cif::Block& block) {
  std::map<std::string, std::vector<std::string>> chains;
  cif::Table t = block.find("_atom_site.", {"label_entity_id", "auth_asym_id"});
  for (std::size_t i = 0; i < t.length(); ++i) {
    std::vector<std::string>& list = chains[t[i].str(0)];
    const std::string chain = t[i].str(1);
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
  cif::Document doc = parse(text, source);
  cif::Block& block = doc.blocks.front();
  // '?' marks the columns a file may lack.
  cif::Table atoms = block.find("_atom_site.",
                                {"label_atom_id", "label_comp_id", "Cartn_x", "Cartn_y", "Cartn_z",
                                 "?group_PDB", "?type_symbol", "?auth_atom_id", "?auth_comp_id",
                                 "?auth_asym_id", "?auth_seq_id", "?id", "?label_entity_id"});
  if (!atoms.ok()) {
    throw records::InputError(source, 0, "no atom table (_atom_site) with coordinates");
  }
  // Files without group_PDB (as some writers leave them) take the record
  // name from the entity: atoms of polymers are ATOM, all others HETATM.
  const std::map<std::string, std::string> entity_types = entity_type_table(block);

  PrimaryModelBuilder builder(internal, model, pdblog, out);
  for (std::size_t i = 0; i < atoms.length(); ++i) {
    cif::Table::Row row = atoms[i];
    bool is_atom = false;
    if (row.has2(5)) {
      const std::string group = row.str(5);
      if (group != "ATOM" && group != "HETATM") continue;
      is_atom = group == "ATOM";
    } else {
      const auto type = row.has2(12) ? entity_types.find(row.str(12)) : entity_types.end();
      is_atom = type != entity_types.end() && type->second == "polymer";
    }
    // The author's names are those of the PDB file of the entry.
    const std::string name = row.has2(7) ? row.str(7) : row.str(0);
    const std::string residue = row.has2(8) ? row.str(8) : row.str(1);
    const std::string element = row.has2(6) ? row.str(6) : std::string();
    if (pdb_column14(name, element) == 'H') continue;
    if (!is_atom && residue == "HOH") continue;
    builder.check_room();
    const Real x = coordinate(row[2], source, i, "Cartn_x");
    const Real y = coordinate(row[3], source, i, "Cartn_y");
    const Real z = coordinate(row[4], source, i, "Cartn_z");
    // The line the PDB-reading log shows: the PDB atom line of the row, to
    // column 54 (the coordinates).
    const std::string chain = row.has2(9) ? row.str(9) : std::string(" ");
    const long serial = row.has2(11) ? std::atol(row.str(11).c_str()) : long(i + 1);
    const long seq = row.has2(10) ? std::atol(row.str(10).c_str()) : 0L;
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
  cif::Document doc = parse(text, source);
  cif::Block& block = doc.blocks.front();
  SequenceReading reading;

  // Entity id -> its monomers in order of their number, the first monomer
  // of each number.
  std::map<std::string, std::vector<std::string>> monomers;
  cif::Table seq = block.find("_entity_poly_seq.", {"entity_id", "num", "mon_id"});
  std::map<std::string, std::string> last_num;
  for (std::size_t i = 0; i < seq.length(); ++i) {
    cif::Table::Row row = seq[i];
    const std::string entity = row.str(0);
    const std::string num = row.str(1);
    auto [at, fresh] = last_num.try_emplace(entity, num);
    if (!fresh) {
      if (at->second == num) continue;  // microheterogeneity: keep the first
      at->second = num;
    }
    monomers[entity].push_back(row.str(2));
  }

  reading.has_seqres = seq.ok() && seq.length() > 0;
  if (!reading.has_seqres) return reading;
  // The entities in the order of the entity table, each with its chains.
  std::vector<std::pair<std::string, std::vector<std::string>>> entities;
  cif::Table polys = block.find("_entity_poly.", {"entity_id", "?pdbx_strand_id"});
  if (polys.ok() && polys.length() > 0) {
    for (std::size_t i = 0; i < polys.length(); ++i) {
      cif::Table::Row row = polys[i];
      std::vector<std::string> chains;
      if (row.has2(1)) {
        const std::string ids = row.str(1);
        std::size_t start = 0;
        for (;;) {
          const std::size_t comma = ids.find(',', start);
          std::string id = ids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          id.erase(std::remove(id.begin(), id.end(), ' '), id.end());
          if (!id.empty()) chains.push_back(id);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
      entities.emplace_back(row.str(0), chains);
    }
  } else {
    cif::Table ids = block.find("_entity.", {"id"});
    for (std::size_t i = 0; i < ids.length(); ++i) {
      if (monomers.count(ids[i].str(0))) entities.emplace_back(ids[i].str(0), std::vector<std::string>{});
    }
  }
  const auto atom_chains = entity_chains_from_atoms(block);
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
