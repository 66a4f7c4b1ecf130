// Everything the main data file says about one case, as read, and the
// solution conditions derived from it. The case reader fills a CaseInput once;
// every later step takes it as const.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

// Lines 1 to 3.
struct CaseHeader {
  std::string title;       // 20 characters, blank-padded, as read
  std::string nameout;     // 30 characters, blank-padded, as read
  std::string filestruct;  // 30 characters, blank-padded, as read
  long nameout_line = 0;
  long filestruct_line = 0;

  // FILESTRUCT without its trailing blanks: the file to open.
  std::string structure_path() const;
};

// The map lines of a density-map case (4a-4f): THRESOLD, SPACING, ITYPEMIC
// and, for a text grid only, NROWS, NCOLUMNS, NSLICES.
struct MapInput {
  Real thresold = 0.0f;   // a grid point is part of the particle when strictly denser
  Real spacing = 0.0f;    // angstrom, > 0: the grid step and the radius of the spheres
  int itypemic = 0;       // 1 SPIDER big-endian, 2 SPIDER little-endian, 3 MRC, 4 text grid
  std::string source;     // the main data file, for messages about these values
  long itypemic_line = 0;
  struct GridSize {
    int nrows = 0;     // along y
    int ncolumns = 0;  // along x
    int nslices = 0;   // along z
  };
  std::optional<GridSize> text_grid;  // read for ITYPEMIC 4 only

  // ITYPEMIC 1 to 4. Any other value ends the run, and the lines after it are not read.
  bool has_known_type() const { return itypemic >= 1 && itypemic <= 4; }
};

// The shell-size lines: NSIGMA, then SIGMAMIN and SIGMAMAX when NSIGMA > 1.
struct ShellSizeInput {
  int nsigma = 0;
  long nsigma_line = 0;
  Real sigmamin = 0.0f;  // angstrom
  long sigmamin_line = 0;
  Real sigmamax = 0.0f;  // angstrom
  long sigmamax_line = 0;

  // Whether NSIGMA and the bounds let a case go on: an NSIGMA of 1, below 2
  // (but -1) or above the shell capacity, or bounds out of order, end the run.
  bool is_usable() const;
};

// Temperature and viscosity, as read: -1 selects the default; any other
// value is positive (the reader refuses the rest).
struct TemperatureInput {
  Real t = 0.0f;    // K
  Real eta = 0.0f;  // poise
  // Chosen by the command line for the user (20 C; water at T), not given.
  bool t_is_default = false;
  bool eta_is_default = false;
};

// Molecular weight, partial specific volume and solution density, as read.
struct SoluteInput {
  Real mw = 0.0f;    // Da
  Real vbar = 0.0f;  // cm3/g
  Real rho = 0.0f;   // g/cm3; <= 0 selects the default
  bool rho_is_default = false;  // water at T, chosen by the command line
  long mw_line = 0;
  long vbar_line = 0;
};

// The scattering and covolume lines, as read.
struct NonHydInput {
  int nh = 0;              // number of h values; -1, -2 for the automatic ranges
  Real hmax_per_cm = 0.0f; // read when nh > 0
  int ns = 0;              // number of r values
  Real rmax_cm = 0.0f;     // read when ns > 0; negative: the longest distance
  long trials = 0;         // Monte Carlo trials of the covolume
};

// The NMR lines of an NMR case: the dipole option, the user dipole file, the
// X nucleus and the magnetic fields, as read (units of the lines).
struct NmrInput {
  int iflag = 0;              // 0 none, 1-4 N-H or CA-HA from the structure, 9 a user file
  long iflag_line = 0;
  std::string dipole_file;    // IFLAG 9: 30 characters, blank-padded, as read
  long dipole_file_line = 0;
  Real gamma_x = 0.0f;        // 1e7 rad s-1 T-1, signed
  Real distance = 0.0f;       // X-H distance, angstrom
  Real shielding = 0.0f;      // chemical shielding anisotropy, ppm
  std::vector<Real> fields_t;  // magnetic fields, tesla, at most 8

  // The user dipole file without its trailing blanks.
  std::string dipole_path() const;
};

struct CaseInput {
  std::string source;  // the main data file, for messages
  CaseHeader header;
  std::optional<MapInput> map;                // density maps only
  std::optional<Real> aer;  // angstrom; line 4 of atomic-coordinate cases
  std::optional<ShellSizeInput> shell_sizes;  // every kind but bead files
  // True when reading stopped at shell-size values that end the run: the
  // lines after them were not read, and the later fields are empty.
  bool ends_at_shell_sizes = false;
  TemperatureInput temperature;
  std::optional<SoluteInput> solute;    // every kind but NMR
  std::optional<NonHydInput> non_hydrodynamic_properties;    // every kind but NMR
  int idiff6 = 1;                       // NMR cases take 1 without reading it
  std::optional<NmrInput> nmr;          // NMR cases only
  // " *** Warning: FILE:LINE: ..." lines on values that are legal but rarely
  // meant, in the order read; the case prints them with its conditions.
  std::vector<std::string> reading_warnings;
};

// Where a computed MW and VBAR came from: the sequence of the structure, the
// residues of its model (no usable sequence), or typical values (no residue
// of known mass either).
enum class MassSource { Sequence, Residues, Assumed };

// The physical conditions of the solution in use, with the markers the
// results block prints.
struct SolutionConditions {
  Real t = 0.0f;     // K
  Real eta = 0.0f;   // poise
  Real mw = 0.0f;    // Da
  Real vbar = 0.0f;  // cm3/g
  Real rho = 0.0f;   // g/cm3
  bool t_assumed = false;
  bool eta_assumed = false;
  bool rho_assumed = false;
  bool mw_computed = false;
  bool vbar_computed = false;
  // Where the computed MW and VBAR came from (both come from one source).
  MassSource computed_from = MassSource::Sequence;

  Real buoyancy() const { return 1.0f - vbar * rho; }
};

// Where MW and VBAR came from, as the JSON file and the command line's
// table name it: "given", "computed_from_sequence", "computed_from_residues"
// or "assumed".
const char* mass_provenance(const SolutionConditions& c);
const char* vbar_provenance(const SolutionConditions& c);

// The defaults applied to what was read: T -1 is 293 K, ETA -1 is 0.01 poise,
// RHO <= 0 is 1.0 g/cm3.
SolutionConditions solution_conditions(const CaseInput& input);

}  // namespace mortavel
