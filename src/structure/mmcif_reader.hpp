// mmCIF coordinate files, parsed with gemmi: the same primary model as the
// PDB reader builds from the PDB file of the same entry, and the sequence of
// the polymer entities for the molecular weight.
#pragma once

#include <map>
#include <string>

#include "core/numeric.hpp"
#include "model/primary_model.hpp"
#include "structure/cif_tables.hpp"
#include "structure/sequence_mass.hpp"
#include "structure/structure_notes.hpp"

namespace mortavel {

// The tables of an mmCIF document that the program reads, parsed once: the
// atoms with their entities, and the sequences of the polymer entities.
struct MmcifTables {
  std::string source;
  CifTable atoms;
  std::map<std::string, std::string> entity_types;  // entity id -> polymer, water, ...
  CifTable sequence;       // _entity_poly_seq
  CifTable polymers;       // _entity_poly
  CifTable entities;       // _entity.id
  CifTable atom_entities;  // _atom_site label_entity_id, auth_asym_id
};

// Parses `text`. A text gemmi cannot parse, or one without an atom table
// with coordinates, is an InputError naming `source`.
MmcifTables read_mmcif_tables(const std::string& text, const std::string& source);

// The atom rows to the primary model, in file order, under the PDB reader's
// rules: every ATOM row but hydrogens (by type_symbol, else by H in column 14
// of the atom name placed in the PDB name columns); every HETATM row of the
// same kind but waters (HOH); of alternate locations (label_alt_id), the
// first each residue lists. Of several models (pdbx_PDB_model_num), only the
// first is read, with a ModelsLeftOut note, unless `all_models`. Each
// accepted row goes to the PDB-reading log as the PDB line it stands for. A
// coordinate that is not a number is an InputError naming the source and the
// row of the atom table.
PrimaryModel read_mmcif_spheres(const MmcifTables& tables, Real aer, StructureNotes& notes,
                                bool all_models = false);

// The atom rows of the first model, hydrogens included, as the PDB ATOM and
// HETATM lines of the entry (the columns to 54, the coordinates, with the
// alternate location in column 17 and the element in 77-78), in file
// order, then END: what readers of PDB columns take. When `origins` is given, it
// receives, for each line but END, the row of the atom table it stands for
// and the row's whole residue number, which columns 23-26 cannot hold
// beyond four digits ("****").
struct AtomRowOrigins {
  std::vector<std::size_t> rows;        // of the _atom_site table, from 1
  std::vector<long> residue_numbers;    // auth_seq_id
};
std::string mmcif_as_pdb_atoms(const MmcifTables& tables, AtomRowOrigins* origins = nullptr);

// The sequence of every polymer entity, once per chain of it
// (_entity_poly.pdbx_strand_id), from _entity_poly_seq, in the order of the
// entity table; of several monomers at one position, the first.
SequenceReading read_mmcif_sequence(const MmcifTables& tables);

// The residues of the first model, in file order: one per run of atom rows
// of the same chain, number and insertion code (auth_asym_id, auth_seq_id,
// pdbx_PDB_ins_code), named by the first of its rows (auth_comp_id), as
// read_model_residues takes them from PDB lines.
std::vector<SequenceResidue> read_mmcif_model_residues(const MmcifTables& tables);

// Column 14 of the PDB atom line of atom `name` of element `element`: names
// of four characters, those of two-letter elements and those that begin with
// a digit start in column 13, the others in column 14.
char pdb_column14(const std::string& name, const std::string& element);

}  // namespace mortavel
