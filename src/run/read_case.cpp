#include "run/read_case.hpp"

#include <cmath>
#include <string>

#include "core/constants.hpp"
#include "core/same_file.hpp"
#include "model/case_names.hpp"
#include "records/input_error.hpp"

namespace mortavel {

namespace {

// Lines 1 to 3: title, output base name, structural file.
CaseHeader read_header(records::LineSource& data) {
  CaseHeader h;
  h.nameout = data.read_text(30, "the base name of the output files (NAMEOUT)");
  h.filestruct = data.read_text(30, "the name of the structural file (FILESTRUCT)");
  h.filestruct_line = data.line_number();
  return h;
}

// The output names come from NAMEOUT: a case whose outputs would replace its
// own structural file is refused as soon as both names are read.
void refuse_overwriting_structure(const CaseHeader& h, const std::string& source) {
  const CaseNames names(h.nameout);
  const std::string structure = h.structure_path();
  for (const std::string& out_name : {names.res(), names.log(), names.sol()}) {
    if (is_same_existing_file(out_name, structure)) {
      throw records::InputError(source, h.filestruct_line,
                                "output file " + out_name +
                                    " would overwrite the structural file of the case; "
                                    "change the base name (NAMEOUT)");
    }
  }
}

// NSIGMA, then SIGMAMIN and SIGMAMAX when there is more than one shell. An
// NSIGMA above the capacity ends the run before the bounds are read.
ShellSizeInput read_shell_sizes(records::LineSource& data) {
  ShellSizeInput s;
  data.read_free(s.nsigma, "NSIGMA, the number of shell models");
  s.nsigma_line = data.line_number();
  if (s.nsigma > 1 && s.nsigma <= constants::max_shells) {
    data.read_free(s.sigmamin, "SIGMAMIN, the smallest minibead radius (Angstroms)");
    s.sigmamin_line = data.line_number();
    data.read_free(s.sigmamax, "SIGMAMAX, the largest minibead radius (Angstroms)");
  }
  return s;
}

// THRESOLD and SPACING, ITYPEMIC, then the grid size of a text grid. A
// spacing that is not positive would pile every grid point up or mirror the
// map: it is refused on its line.
MapInput read_map_lines(records::LineSource& data) {
  MapInput m;
  data.read_free(m.thresold, "THRESOLD, the density threshold of the map");
  data.read_free(m.spacing, "SPACING, the grid spacing of the map (Angstroms)");
  if (!(m.spacing > 0.0f) || !std::isfinite(m.spacing)) {
    throw records::InputError(data.source(), data.line_number(),
                              "SPACING, the grid spacing of the map: expected a positive number "
                              "of Angstroms, found " + std::to_string(m.spacing));
  }
  data.read_free(m.itypemic, "ITYPEMIC, the map file type (1-4)");
  if (m.itypemic != 4) return m;
  MapInput::GridSize g;
  struct Size { int* value; const char* what; };
  const Size sizes[] = {{&g.nrows, "NROWS, the number of rows (y) of the text grid"},
                        {&g.ncolumns, "NCOLUMNS, the number of columns (x) of the text grid"},
                        {&g.nslices, "NSLICES, the number of slices (z) of the text grid"}};
  for (const Size& s : sizes) {
    data.read_free(*s.value, s.what);
    if (*s.value < 1) {
      throw records::InputError(data.source(), data.line_number(),
                                std::string(s.what) + ": expected a positive count, found " +
                                    std::to_string(*s.value));
    }
  }
  m.text_grid = g;
  return m;
}

TemperatureInput read_temperature(records::LineSource& data) {
  TemperatureInput t;
  t.t = static_cast<Real>(data.read_real(8, 4, "the temperature T in K (-1. for 293 K)"));
  t.eta = static_cast<Real>(data.read_real(8, 4, "the solvent viscosity ETA in poise (-1. for 0.01)"));
  return t;
}

SoluteInput read_solute(records::LineSource& data) {
  SoluteInput s;
  data.read_free(s.mw, "the molecular weight MW in Da");
  data.read_free(s.vbar, "the partial specific volume VBAR in cm3/g");
  data.read_free(s.rho, "the solution density RHO in g/cm3");
  return s;
}

NonHydInput read_nonhyd(records::LineSource& data) {
  NonHydInput q;
  q.nh = static_cast<int>(data.read_int(7, "the number of h values of P(h) (I7)"));
  if (q.nh > 0) q.hmax_per_cm = static_cast<Real>(data.read_real(10, 3, "the largest h, cm-1 (G10.3)"));
  q.ns = static_cast<int>(data.read_int(7, "the number of r values of p(r) (I7)"));
  if (q.ns > 0) q.rmax_cm = static_cast<Real>(data.read_real(10, 3, "the largest r, cm (G10.3)"));
  q.trials = data.read_int(7, "the number of Monte Carlo trials for the covolume (I7)");
  return q;
}

}  // namespace

std::optional<CaseInput> read_case(InputKind kind, records::LineSource& data) {
  CaseInput c;
  c.source = data.source();
  const std::string title =
      data.read_text(20, "the title of a case (or a line starting with * to end the run)");
  if (!title.empty() && title[0] == '*') return std::nullopt;
  c.header = read_header(data);
  c.header.title = title;
  refuse_overwriting_structure(c.header, c.source);
  if (kind == InputKind::Atoms || kind == InputKind::Nmr) {
    Real aer = 0.0f;
    data.read_free(aer, "AER, the radius of the atomic elements (Angstroms)");
    // Atoms without size fill no minibead: refused where the value stands.
    if (!(aer > 0.0f)) {
      throw records::InputError(c.source, data.line_number(),
                                "AER, the radius of the atomic elements: expected a positive "
                                "number of Angstroms, found " + std::to_string(aer));
    }
    c.aer = aer;
  }

  if (kind == InputKind::Map) {
    c.map = read_map_lines(data);
    // The run ends on an unknown map type: what follows it is not read.
    if (!c.map->has_known_type()) return c;
  }

  if (kind != InputKind::Beads) {
    c.shell_sizes = read_shell_sizes(data);
    if (!c.shell_sizes->is_usable()) {
      c.ends_at_shell_sizes = true;
      return c;
    }
  }
  c.temperature = read_temperature(data);
  if (kind != InputKind::Nmr) {
    c.solute = read_solute(data);
    c.non_hydrodynamic_properties = read_nonhyd(data);
    data.read_free(c.idiff6, "IDIFF6 (1 = write the 6x6 diffusion matrix)");
  }
  return c;
}

}  // namespace mortavel
