// Visual files of the models of a case: each model shown becomes a scene in
// memory and then a pseudo-PDB file and a VRML file named after NAMEOUT and
// the model's suffix.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <span>

#include "model/case_input.hpp"
#include "core/numeric.hpp"
#include "core/settings.hpp"
#include "records/file_opener.hpp"
#include "records/outputs.hpp"
#include "model/shell_series.hpp"
#include "model/bead_model.hpp"
#include "model/primary_model.hpp"

namespace mortavel::visual {

// Every model kind but bead files and subunits: in internal working mode the
// primary model ("-pri") and the filling model ("-fil"), then always the
// shell model held in `beads` ("-she"). Every bead has colour 3 and the radius
// of bead 1 of its model (the filling model takes that of the shell model).
// The files are those that `files` opens. `operator_in` and `is_interactive`
// serve the pause after a damaged intermediate file (main passes std::cin,
// isatty(0)).
void draw_shell_models(const Settings& settings, const CaseHeader& header,
                       const BeadModel& beads, const FillingModel& filling,
                       const PrimaryModel& primary, records::FileOpener& files,
                       records::Outputs& out, std::istream& operator_in, bool is_interactive);

// Bead files (IMODE 11) and subunit structures (IMODE 41): the bead model with
// no suffix, then, with `draws_filling` (IMODE 41) in internal working mode,
// the filling model ("-fil"). Beads keep their own radii. The last `nextra`
// beads of each model (the extra beads of a subunit file) have colour 4.
void draw_bead_models(const Settings& settings, const CaseHeader& header,
                      const BeadModel& beads, const FillingModel& filling, int nextra,
                      bool draws_filling, records::FileOpener& files, records::Outputs& out,
                      std::istream& operator_in, bool is_interactive);

// The models as PQR files, in angstrom in the frame of the structural input
// (every centre plus `origin`, what the case subtracted to compute near the
// origin): the shell model of the smallest sigma ("-she.pqr", each bead with
// its own radius; the last `nextra` are the extra beads of a subunit
// structure) when the case built shells, and in internal working mode the
// primary model ("-pri.pqr") when it has one. Files of the program's own,
// named in no field, so never cut; no bead limit.
void write_pqr_models(const Settings& settings, const CaseHeader& header, const BeadModel* shell,
                      int nextra, const PrimaryModel* primary, const std::array<Real, 3>& origin,
                      records::FileOpener& files);

}  // namespace mortavel::visual
