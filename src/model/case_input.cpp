/*
 * Turns what the case reader stored into usable values. It trims the blank-padded file names,
 * checks the shell-size settings, fills in defaults for the solution conditions, and names where
 * MW and VBAR came from.
 */
#include "model/case_input.hpp"

#include "core/constants.hpp"

namespace mortavel {

std::string CaseHeader::structure_path() const {
  // An all-blank field has no non-blank character, so it gives an empty path rather than a name of
  // blanks.
  const auto end = filestruct.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : filestruct.substr(0, end + 1);
}

std::string NmrInput::dipole_path() const {
  const auto end = dipole_file.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : dipole_file.substr(0, end + 1);
}

bool ShellSizeInput::is_usable() const {
  // NSIGMA -1 passes without any bound check; otherwise equal SIGMAMIN and SIGMAMAX are accepted.
  if (nsigma == -1) return true;
  if (nsigma < 2 || nsigma > constants::max_shells) return false;
  return sigmamin > 0.0f && !(sigmamin > sigmamax);
}

SolutionConditions solution_conditions(const CaseInput& input) {
  SolutionConditions c;
  c.t = input.temperature.t;
  c.eta = input.temperature.eta;
  // The assumed flag is set before the default replaces -1, because afterwards a filled-in 293 K
  // could not be told from a given one.
  c.t_assumed = c.t == -1.0f || input.temperature.t_is_default;
  if (c.t == -1.0f) c.t = 293.0f;
  c.eta_assumed = c.eta == -1.0f || input.temperature.eta_is_default;
  if (c.eta == -1.0f) c.eta = 0.01f;
  if (input.solute) {
    c.mw = input.solute->mw;
    c.vbar = input.solute->vbar;
    c.rho = input.solute->rho;
    // Without solute lines, mw, vbar and rho stay 0 and rho_assumed stays false.
    c.rho_assumed = c.rho <= 0.0f || input.solute->rho_is_default;
    if (c.rho <= 0.0f) c.rho = 1.0f;
  }
  return c;
}

namespace {

const char* computed_provenance(MassSource source) {
  switch (source) {
    case MassSource::Sequence: return "computed_from_sequence";
    case MassSource::Residues: return "computed_from_residues";
    case MassSource::Assumed: return "assumed";
  }
  // This is reached only for a value outside the three enumerators.
  return "assumed";
}

}  // namespace

const char* mass_provenance(const SolutionConditions& c) {
  return c.mw_computed ? computed_provenance(c.computed_from) : "given";
}

const char* vbar_provenance(const SolutionConditions& c) {
  return c.vbar_computed ? computed_provenance(c.computed_from) : "given";
}

}  // namespace mortavel
