// Atomic coordinates in PDB format (and the pseudo-PDB lines that the voxel
// and map converters write) become the primary model: one sphere of radius
// AER per accepted atom.
#pragma once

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

// True for a line that becomes a sphere: ATOM, or HETATM other than water,
// whose atom name does not have H in column 14.
bool pdb_line_accepted(const std::string& line);

// Reads `pdb` from its current position to its end into a model of spheres
// of radius `aer`, translated to start at 0. The reading log's lines go to
// `notes` (SpheresReading, SpheresPlaced).
PrimaryModel read_pdb_spheres(std::istream& pdb, const std::string& source, Real aer,
                              StructureNotes& notes);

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
