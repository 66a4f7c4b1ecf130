// The lines of the non-hydrodynamic step: its headings on the console and
// the log, the longest distance, the covolume and the tables of P(h) and
// p(r) on the results file, and the building of a subunit filling model.
#pragma once

#include "props/non_hydrodynamic.hpp"
#include "props/scattering.hpp"
#include "records/outputs.hpp"
#include "shell/subunit_shells.hpp"

namespace mortavel {

// A note of the step as the program's lines.
void write_nonhydrodynamic_note(const NonHydNote& note, records::Outputs& out);

// The tables of P(h) and p(r) on the results file, in the order of their mode.
void write_scattering_tables(const ScatteringTables& t, records::Outputs& out);

// A note of the building of the filling model of a subunit structure.
void write_subunit_filling_note(const SubunitFillingNote& note, records::Outputs& out);

}  // namespace mortavel
