// mmCIF coordinate files, parsed with gemmi: the same primary model as the
// PDB reader builds from the PDB file of the same entry, and the sequence of
// the polymer entities for the molecular weight.
#pragma once

#include <string>

#include "core/numeric.hpp"
#include "model/primary_model.hpp"
#include "records/outputs.hpp"
#include "structure/sequence_mass.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

// The atom rows of `text` (an mmCIF document) to the primary model, in file
// order, under the PDB reader's rules: every ATOM row whose atom name, placed
// in the PDB name columns, has no H in column 14; every HETATM row of the
// same kind but waters (HOH); all models one after another; every row of an
// alternate location, as the PDB file carries them. Each accepted row goes
// to the PDB-reading log as the PDB line it stands for. A text gemmi cannot
// parse, or a coordinate that is not a number, is an InputError naming
// `source` (and the row of the atom table).
void read_mmcif_spheres(const std::string& text, const std::string& source, Real aer,
                        bool internal, PrimaryModel& model, PdbLog& pdblog,
                        records::Outputs& out);

// The atom rows of the first model of `text` (an mmCIF document), hydrogens
// included, as the PDB ATOM and HETATM lines of the entry (to column 54, the
// coordinates), in file order, then END: what readers of PDB columns take.
std::string mmcif_as_pdb_atoms(const std::string& text, const std::string& source);

// The sequence of every polymer entity, once per chain of it
// (_entity_poly.pdbx_strand_id), from _entity_poly_seq, in the order of the
// entity table; of several monomers at one position, the first.
SequenceReading read_mmcif_sequence(const std::string& text, const std::string& source);

// Column 14 of the PDB atom line of atom `name` of element `element`: names
// of four characters, those of two-letter elements and those that begin with
// a digit start in column 13, the others in column 14.
char pdb_column14(const std::string& name, const std::string& element);

}  // namespace mortavel
