/*
 * Reads the main-data-file lines that belong to case steps not yet computed, so that the following
 * step starts reading at its own line. The bead-file and hydrodynamics steps write a notice to
 * both console and log. Only the bead-file step stops the case, by throwing RunStop after its
 * notice.
 */
#include "run/pending_steps.hpp"

#include "core/run_stop.hpp"

namespace mortavel::pending {

using records::Console;
using records::Log;

void beadread(const Settings&, CaseSettings&, BeadModel&, records::Outputs& out) {
  records::emit_text(out, Console | Log, " *** Bead-model files are not available yet in this version\n");
  throw RunStop("bead files not available yet");
}

void shellmodels(const Settings&, CaseSettings& c, records::LineSource& data, const PrimaryModel&,
                 ShellStore&, FillingModel&, BeadModel&, records::Outputs&) {
  data.read_free(c.nsigma, "the number of shell models NSIGMA");
  // SIGMAMIN and SIGMAMAX are read only when there is more than one shell model, so a file with
  // NSIGMA of 1 or less gives neither.
  if (c.nsigma > 1) {
    data.read_free(c.sigmamin, "the smallest minibead radius SIGMAMIN");
    data.read_free(c.sigmamax, "the largest minibead radius SIGMAMAX");
  }
}

void hydrodynamics(const Settings&, CaseSettings&, BeadModel&, ShellStore&, records::Outputs& out) {
  records::emit_text(out, Console | Log,
                     " *** Shell models and their hydrodynamics are not available yet in this version\n");
}

void nonhyd(const Settings&, CaseSettings&, records::LineSource& data, records::Outputs&) {
  const long nh = data.read_int(7, "the number of h values (NH)");
  // The largest h is present only with a positive NH, and the values read here are not kept.
  if (nh > 0) data.read_real(10, 3, "the largest h");
  const long ns = data.read_int(7, "the number of r values (NS)");
  if (ns > 0) data.read_real(10, 3, "the largest r");
  data.read_int(7, "the number of Monte Carlo trials");
}

void diffrep(const Settings&, CaseSettings& c, records::LineSource& data, records::Outputs&) {
  data.read_free(c.idiff6, "IDIFF6 (1 = write the 6x6 diffusion report)");
}

}  // namespace mortavel::pending
