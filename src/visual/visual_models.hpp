// Visual files of the models of a case: each model shown becomes a scene in
// memory and then a pseudo-PDB file and a VRML file named after NAMEOUT and
// the model's suffix.
#pragma once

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

}  // namespace mortavel::visual
