// The lines of the NMR step: the rotational diffusion analysis, what the
// search for the dipoles did (its notes), and the relaxation at every field
// on the case's streams, with the bond file (NAME.bon) and the
// comma-separated table of T1/T2 (NAME.t12).
#pragma once

#include <ostream>
#include <vector>

#include "core/numeric.hpp"
#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "nmr/nmr_case.hpp"
#include "nmr/nmr_notes.hpp"
#include "records/outputs.hpp"

namespace mortavel {

// The files of the NMR step besides the case's streams. run/ opens them when
// the lines reach the place where they begin.
class NmrFiles {
 public:
  // The bond file, or null when the case keeps none (public mode).
  virtual std::ostream* open_bond_file() = 0;
  // The table of T1/T2, opened after the tables of the first field.
  virtual std::ostream& open_relaxation_table() = 0;

 protected:
  ~NmrFiles() = default;
};

// ROTANIS: the tensor, its eigen-decomposition, the labelled axes and the
// times on the log and the results file; ratios and Euler angles in internal
// mode only; the lab-to-diffusion-frame matrix on the log.
void write_rotational_analysis(const Settings& settings, const Mat3& drr,
                               const nmr::RotationalAnalysis& a, records::Outputs& out);

// Each note of the search for the dipoles as the program's lines, in order;
// the tables of the bond file go to the file that BondSearchStarted opened.
void write_dipole_notes(const nmr::NmrNotes& notes, NmrFiles& files, records::Outputs& out);

// The two tables of the bond file: the six atoms per residue index, then
// the dipole and the four unit vectors it is built from (-9.990 where
// missing).
void write_bond_tables(const std::vector<nmr::ResidueBonds>& residues, std::ostream& bon);

// The dipoles found, then per field its constants, each dipole's trace and
// the tables, and the block of the T1/T2 table.
void write_relaxation(const Settings& settings, const CaseInput& input,
                      const nmr::NmrResults& results, NmrFiles& files, records::Outputs& out);

}  // namespace mortavel
