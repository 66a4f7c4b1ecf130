#include "run/read_case.hpp"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "core/constants.hpp"
#include "core/value_limits.hpp"
#include "props/scattering.hpp"
#include "records/fixed_fields.hpp"
#include "records/free_output.hpp"
#include "records/input_error.hpp"
#include "records/run_stop.hpp"
#include "run/input_kinds.hpp"
#include "structure/density_map.hpp"

namespace mortavel {

namespace {

using records::number_text;

// A length in angstrom from the main data file that a model is built with:
// positive, and within the largest length a model may hold.
void require_model_length(const records::LineSource& data, Real value, const std::string& what) {
  if (value > 0.0f && limits::is_length(value)) return;
  throw records::InputError(data.source(), data.line_number(),
                            what + ": expected a positive number of Angstroms, at most " +
                                number_text(limits::max_length) + ", found " + number_text(value));
}

// Lines 1 to 3: title, output base name, structural file.
CaseHeader read_header(records::LineSource& data) {
  CaseHeader h;
  h.nameout = data.read_text(30, "the base name of the output files (NAMEOUT)");
  h.nameout_line = data.line_number();
  h.filestruct = data.read_text(30, "the name of the structural file (FILESTRUCT)");
  h.filestruct_line = data.line_number();
  return h;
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
    s.sigmamax_line = data.line_number();
  }
  return s;
}

// THRESOLD and SPACING, ITYPEMIC, then the grid size of a text grid. A
// spacing that is not positive would pile every grid point up or mirror the
// map: it is refused on its line. So is a grid size above what a text grid
// may hold, with the program's own message, before the map is opened.
MapInput read_map_lines(records::LineSource& data) {
  MapInput m;
  m.source = data.source();
  data.read_free(m.thresold, "THRESOLD, the density threshold of the map");
  data.read_free(m.spacing, "SPACING, the grid spacing of the map (Angstroms)");
  require_model_length(data, m.spacing, "SPACING, the grid spacing of the map");
  data.read_free(m.itypemic, "ITYPEMIC, the map file type (1-4)");
  m.itypemic_line = data.line_number();
  if (m.itypemic != 4) return m;
  MapInput::GridSize g;
  struct Size { int* value; const char* what; const char* too_many; };
  const Size sizes[] = {{&g.nrows, "NROWS, the number of rows (y) of the text grid",
                         "NUMBER OF ROWS GREATER THAN DIMENSION"},
                        {&g.ncolumns, "NCOLUMNS, the number of columns (x) of the text grid",
                         "NUMBER OF COLUMNS GREATER THAN DIMENSION"},
                        {&g.nslices, "NSLICES, the number of slices (z) of the text grid",
                         "NUMBER OF SLICES GREATER THAN DIMENSION"}};
  for (const Size& s : sizes) {
    data.read_free(*s.value, s.what);
    if (*s.value < 1) {
      throw records::InputError(data.source(), data.line_number(),
                                std::string(s.what) + ": expected a positive count, found " +
                                    std::to_string(*s.value));
    }
    if (*s.value > text_grid_dimension) {
      RunStop stop = RunStop::with_text(
          records::Console, records::free_line({s.too_many, *s.value, text_grid_dimension}));
      add_place(stop, records::Console, data.source(), data.line_number());
      throw stop;
    }
  }
  m.text_grid = g;
  return m;
}

// " *** Warning: FILE:LINE: ", the start of a warning on the line just read.
std::string place(const records::LineSource& data) {
  return " *** Warning: " + data.source() + ":" + std::to_string(data.line_number()) + ": ";
}

// A real written without a decimal point takes its last digits as decimals
// (F8.4: "293" is 0.0293): legal, and kept so that stored files read as
// they always have, but rarely what was meant.
void note_implied_decimals(const records::LineSource& data, const char* name,
                           const records::LineSource::RealField& f, int decimals,
                           std::vector<std::string>& warnings) {
  if (!f.implied_decimals_applied) return;
  // The point goes before the exponent: "3E7" becomes "3.E7".
  std::size_t exponent = f.text.find_first_of("EeDdQq+-", 1);
  if (exponent == std::string::npos) exponent = f.text.size();
  const std::string with_point = f.text.substr(0, exponent) + "." + f.text.substr(exponent);
  warnings.push_back(place(data) + name + " written \"" + f.text +
                     "\" without a decimal point reads as " + number_text(f.value) + " (" +
                     std::to_string(decimals) + " implied decimals); write \"" + with_point +
                     "\" if " + f.text + " is meant");
}

// T and ETA: -1 exactly selects the default; any other value must be
// positive, since a temperature or viscosity of zero or below gives negative
// or infinite diffusion coefficients that look like results.
//
// Values that stay legal but that a user rarely means are warned of: T
// outside 250-400 K (20. meant as Celsius, T and ETA swapped), ETA outside
// 0.002-0.2 poise (centipoise), and a field without a decimal point whose
// implied decimals changed it.
TemperatureInput read_temperature(records::LineSource& data, std::vector<std::string>& warnings) {
  TemperatureInput t;
  struct Line {
    Real* value;
    const char* name;
    const char* what;
    const char* expected;
    const char* unit;
    Real low, high;
    const char* range;
  };
  const Line lines[] = {
      {&t.t, "T", "the temperature T in K (-1. for 293 K)",
       "T, the temperature: expected a positive number of kelvins, or -1. for 293 K", " K", 250.0f,
       400.0f, "250-400 K: is it in kelvins?"},
      {&t.eta, "ETA", "the solvent viscosity ETA in poise (-1. for 0.01)",
       "ETA, the solvent viscosity: expected a positive number of poises, or -1. for 0.01 "
       "poise", " poise", 0.002f, 0.2f, "0.002-0.2 poise: is it in poise (1 centipoise is 0.01 poise)?"}};
  for (const Line& l : lines) {
    const records::LineSource::RealField f = data.read_real_single_field(8, 4, l.what);
    *l.value = f.value;
    if (!(*l.value == -1.0f || *l.value > 0.0f)) {
      throw records::InputError(data.source(), data.line_number(),
                                std::string(l.expected) + "; found " + number_text(*l.value));
    }
    note_implied_decimals(data, l.name, f, 4, warnings);
    if (*l.value != -1.0f && !(*l.value >= l.low && *l.value <= l.high)) {
      warnings.push_back(place(data) + std::string(l.name) + " = " + number_text(*l.value) +
                         l.unit + " lies outside " + l.range);
    }
  }
  return t;
}

SoluteInput read_solute(records::LineSource& data) {
  SoluteInput s;
  data.read_free(s.mw, "the molecular weight MW in Da");
  s.mw_line = data.line_number();
  data.read_free(s.vbar, "the partial specific volume VBAR in cm3/g");
  s.vbar_line = data.line_number();
  data.read_free(s.rho, "the solution density RHO in g/cm3");
  return s;
}

// A count above what the scattering step holds stops the run here, with the
// program's own message and the line, before any model is built or solved.
int read_scattering_count(records::LineSource& data, const char* what, const char* name,
                          const char* limit_name, int limit) {
  const long n = data.read_int(7, what);
  if (n > limit) {
    RunStop stop = RunStop::with_text(
        records::Console,
        records::free_line({std::string("***ERROR ") + name + "=", n,
                            std::string("  GREATER THAN ") + limit_name + "=", limit}));
    add_place(stop, records::Console, data.source(), data.line_number());
    throw stop;
  }
  // I7 holds no more than seven digits: a negative count fits an int too.
  return static_cast<int>(n);
}

// Lines 13-17. A negative largest h would mirror the h grid, and a largest
// r of 0 leaves the intervals of p(r) without width; both are refused on
// their line. A negative largest r keeps its meaning: up to the longest
// distance of the model.
NonHydInput read_nonhyd(records::LineSource& data, std::vector<std::string>& warnings) {
  NonHydInput q;
  q.nh = read_scattering_count(data, "the number of h values of P(h) (I7)", "NH", "NHMAX",
                               discat_nhmax);
  if (q.nh > 0) {
    const records::LineSource::RealField f =
        data.read_real_single_field(10, 3, "the largest h, cm-1 (G10.3)");
    q.hmax_per_cm = f.value;
    note_implied_decimals(data, "the largest h", f, 3, warnings);
    if (q.hmax_per_cm < 0.0f) {
      throw records::InputError(data.source(), data.line_number(),
                                "the largest h of P(h): expected a number of cm-1 that is not "
                                "negative, found " + number_text(q.hmax_per_cm));
    }
  }
  q.ns = read_scattering_count(data, "the number of r values of p(r) (I7)", "NS", "NSMAX",
                               discat_nsmax);
  if (q.ns > 0) {
    const records::LineSource::RealField f =
        data.read_real_single_field(10, 3, "the largest r, cm (G10.3)");
    q.rmax_cm = f.value;
    note_implied_decimals(data, "the largest r", f, 3, warnings);
    if (q.rmax_cm == 0.0f || q.rmax_cm > limits::max_distance_cm) {
      throw records::InputError(data.source(), data.line_number(),
                                "the largest r of p(r): expected a positive number of cm, at "
                                "most " + number_text(limits::max_distance_cm) +
                                    " (or a negative one for the longest distance of the "
                                    "model), found " + number_text(q.rmax_cm));
    }
  }
  q.trials = data.read_int(7, "the number of Monte Carlo trials for the covolume (I7)");
  return q;
}

// An integer in columns 1..width whose digits must not run past the field: a
// one-column count of 10 would otherwise read as 1, silently.
long read_narrow_int(records::LineSource& data, int width, std::string_view what) {
  const std::string line = data.require_line(what);
  const auto is_number_char = [](char ch) {
    return std::isdigit(static_cast<unsigned char>(ch)) != 0 || ch == '.';
  };
  const bool field_has_value = line.substr(0, width).find_first_not_of(' ') != std::string::npos;
  if (field_has_value && line.size() > static_cast<std::size_t>(width) &&
      line.substr(0, width).find(',') == std::string::npos && is_number_char(line[width])) {
    const std::size_t end = line.find_first_of(" ,", width);
    throw records::InputError(data.source(), data.line_number(),
                              "columns 1-" + std::to_string(width) + " (" + std::string(what) +
                                  "): the value \"" + line.substr(0, end) + "\" runs past column " +
                                  std::to_string(width));
  }
  try {
    return records::read_int_field(line, 1, width);
  } catch (const records::FieldError& e) {
    throw records::field_input_error(data.source(), data.line_number(), 1, width, what, e);
  }
}

// Lines 19-25: IFLAG, the user dipole file for IFLAG 9, gamma of X, the X-H
// distance, the shielding anisotropy, NF and the NF fields. Values that would
// make the rates infinite or meaningless are refused on their line.
void read_nmr_lines(records::LineSource& data, NmrInput& n) {
  n.iflag = static_cast<int>(read_narrow_int(data, 1, "IFLAG, the kind of dipoles (I1)"));
  n.iflag_line = data.line_number();
  if (n.iflag == 9) {
    n.dipole_file = data.read_text(30, "the name of the user dipoles file");
    n.dipole_file_line = data.line_number();
  }
  const auto refuse = [&](std::string what, Real value) {
    throw records::InputError(data.source(), data.line_number(),
                              what + ", found " + std::to_string(value));
  };
  n.gamma_x = data.read_real_single(11, 0, "the gyromagnetic ratio of X, 1e7 rad s-1 T-1 (G11.0)");
  if (n.gamma_x == 0.0f) refuse("the gyromagnetic ratio of X: expected a non-zero number", n.gamma_x);
  n.distance = data.read_real_single(11, 0, "the X-H distance, Angstroms (G11.0)");
  if (!(n.distance > 0.0f)) refuse("the X-H distance: expected a positive number of Angstroms", n.distance);
  n.shielding = data.read_real_single(11, 0, "the chemical shielding anisotropy, ppm (G11.0)");
  const long nf = read_narrow_int(data, 1, "NF, the number of magnetic fields (I1)");
  if (nf > 8) {
    throw records::InputError(data.source(), data.line_number(),
                              "ERROR** Number of values of magnetic field exceeds 8 (NF=" +
                                  std::to_string(nf) + ")");
  }
  if (nf < 0) refuse("NF, the number of magnetic fields: expected 0 to 8", static_cast<Real>(nf));
  for (long j = 0; j < nf; ++j) {
    const Real b = data.read_real_single(11, 0, "a magnetic field, Teslas (G11.0)");
    if (b == 0.0f) refuse("a magnetic field: expected a non-zero number of Teslas", b);
    n.fields_t.push_back(b);
  }
}

}  // namespace

std::optional<CaseInput> read_case(InputKind kind, records::LineSource& data) {
  CaseInput c;
  if (!read_case_into(kind, data, c)) return std::nullopt;
  return c;
}

bool read_case_into(InputKind kind, records::LineSource& data, CaseInput& c) {
  c.source = data.source();
  const std::string title =
      data.read_text(20, "the title of a case (or a line starting with * to end the run)");
  if (!title.empty() && title[0] == '*') return false;
  c.header = read_header(data);
  c.header.title = title;
  const InputKindRow& row = input_kind(kind);
  if (row.reads_atom_radius) {
    Real aer = 0.0f;
    data.read_free(aer, "AER, the radius of the atomic elements (Angstroms)");
    // Atoms without size fill no minibead: refused where the value stands.
    require_model_length(data, aer, "AER, the radius of the atomic elements");
    c.aer = aer;
  }

  if (row.reads_map_lines) {
    c.map = read_map_lines(data);
    // The run ends on an unknown map type: what follows it is not read.
    if (!c.map->has_known_type()) return true;
  }

  if (row.uses_shells) {
    c.shell_sizes = read_shell_sizes(data);
    if (!c.shell_sizes->is_usable()) {
      c.ends_at_shell_sizes = true;
      return true;
    }
  }
  c.temperature = read_temperature(data, c.reading_warnings);
  if (!row.relaxes_bonds) {
    c.solute = read_solute(data);
    c.non_hydrodynamic_properties = read_nonhyd(data, c.reading_warnings);
    data.read_free(c.idiff6, "IDIFF6 (1 = write the 6x6 diffusion matrix)");
  } else {
    read_nmr_lines(data, c.nmr.emplace());
  }
  return true;
}

}  // namespace mortavel
