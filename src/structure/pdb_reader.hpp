// Atomic coordinates in PDB format (and the pseudo-PDB lines that the voxel
// and map converters write) become the primary model: one sphere of radius
// AER per accepted atom.
#pragma once

#include <map>
#include <string_view>

#include <array>
#include <istream>
#include <optional>
#include <string>

#include "core/numeric.hpp"
#include "model/primary_model.hpp"
#include "structure/structure_notes.hpp"

namespace mortavel {

// The name of PDB-reading log number `sequence` of a run: three digits with
// leading zeros, more digits after the 999th reading.
std::string pdblog_name(int sequence);

// Whether an atom is a hydrogen: by its element when the file gives one
// (H or D, any case, blanks around), else by its name, which has H in the
// column 14 of its PDB line. A PDB v3 name written from column 13 (HG21,
// HD11) is a hydrogen by its element; the pseudo-PDB lines this program
// writes (X in column 14, no element) are not.
bool is_hydrogen(std::string_view element, char column14);

// True for a line that becomes a sphere: ATOM, or HETATM other than water,
// that is not a hydrogen (elements in columns 77-78).
bool pdb_line_accepted(const std::string& line);

// One conformer of a structure with alternate locations: in each residue,
// the atoms without an alternate location and those of the first location
// listed; the atoms of the other locations are left out. `residue` is any
// text that tells the residue apart (chain, number, insertion code).
class ConformerChoice {
 public:
  bool keeps(const std::string& residue, char altloc);
  long left_out() const { return left_out_; }

 private:
  std::map<std::string, char> chosen_;
  long left_out_ = 0;
};

// Reads `pdb` from its current position to its end into a model of spheres
// of radius `aer`, translated to start at 0. The reading log's lines go to
// `notes` (SpheresReading, SpheresPlaced).
// Of a file of several models (MODEL ... ENDMDL), only the first is read,
// with a ModelsLeftOut note, unless `all_models`.
PrimaryModel read_pdb_spheres(std::istream& pdb, const std::string& source, Real aer,
                              StructureNotes& notes, bool all_models = false);

// The x, y, z fields of an accepted line; a bad field is an InputError that
// names `source`, `line_no` and the columns.
std::array<Real, 3> pdb_coordinates(const std::string& line, const std::string& source,
                                    long line_no);

// The value the reader gets back from `v` written with F8.3 (three decimals,
// ties to even on the exact binary value, then read as the nearest float), or
// nothing when F8.3 cannot hold `v` (the field would be stars).
std::optional<Real> pdb_field_value(Real v);

// Builds the primary model sphere by sphere, as read_pdb_spheres does from
// text, for callers that hold the centres in memory: the same reading-log
// lines, capacity stop and translation.
class PrimaryModelBuilder {
 public:
  // Starts the reading (SpheresReading) and empties `model`.
  PrimaryModelBuilder(PrimaryModel& model, StructureNotes& notes);
  // Stops the run when one more sphere would exceed the program's capacity.
  void check_room() const;
  // Adds the sphere centred at (x, y, z) that the atom line `line` describes.
  void add_atom(const std::string& line, Real x, Real y, Real z);
  // Adds the sphere of a voxel or grid point at `centre`: at the coordinates
  // its pseudo-PDB line carries, rounded to three decimals. The caller has
  // checked that the line holds them (pdb_field_value).
  void add_pseudo(const std::array<Real, 3>& centre);
  // Gives every sphere the radius `aer` and translates the model to start
  // at 0 (SpheresPlaced).
  void finish(Real aer);

 private:
  PrimaryModel& model_;
  StructureNotes& notes_;
  std::size_t reading_;  // the index of this reading's note
};

}  // namespace mortavel
