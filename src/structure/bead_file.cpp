// Bead-model file reader.
//
// Layout:
//   line 1   unit of length L in cm, free format
//   line 2   number of beads N in columns 1-6 (I6)
//   then     per bead x, y, z, radius in units of L, free format; each bead
//            starts on a new line and may go on over the following lines
// Anything after the last bead is ignored.
#include "structure/bead_file.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "core/constants.hpp"
#include "core/value_limits.hpp"
#include "records/input_error.hpp"
#include "records/line_source.hpp"
#include "records/run_stop.hpp"

namespace mortavel {

using records::To;

BeadModel read_bead_file(std::istream& in, const std::string& source, StructureNotes& notes) {
  records::LineSource lines(in, source);
  float unit_cm = 0.0f;
  lines.read_free(unit_cm, "the unit of length in cm (line 1)");
  // Every physical result is a reduced one times a power of the unit: a unit
  // of zero or below gives negative or infinite values that look like results.
  if (!(unit_cm > 0.0f) || !std::isnormal(unit_cm)) {
    throw records::InputError(source, lines.line_number(),
                              "the unit of length: expected a positive number of centimetres "
                              "(1.0E-08 for Angstroms), found " + records::number_text(unit_cm));
  }
  const long n = lines.read_int(6, "the number of beads in columns 1-6 (line 2)");
  // The count is checked before anything is stored, so that no count can make
  // the reader hold more beads than the bead model's capacity.
  if (n > constants::ndim) {
    throw RunStop(To::Console | To::Log,
                  "(/,' *** ERROR: the bead file ',A,' gives',I10,' beads;',/,"
                  "'     a bead model holds at most',I6,' beads')",
                  {source, n, constants::ndim});
  }
  // A count below 1 is a bad value of the case's own file: the next case
  // may name another file.
  if (n < 1) {
    throw CaseStop(RunStop(To::Console | To::Log,
                           "(/,' *** ERROR: the bead file ',A,' gives',I10,' beads;',/,"
                           "'     the number of beads (columns 1-6 of line 2) must be at least 1')",
                           {source, n}));
  }

  BeadModel beads;
  beads.unit_cm = static_cast<Real>(unit_cm);
  for (long i = 1; i <= n; ++i) {
    std::array<float, 4> v{};  // x, y, z, radius
    const std::string what = "x, y, z and radius of bead " + std::to_string(i);
    lines.read_free(std::span<float>(v), what);
    // A bead without size has no friction and would make the mobility
    // matrix infinite.
    if (!(v[3] > 0.0f)) {
      throw records::InputError(source, lines.line_number(),
                                "bead " + std::to_string(i) +
                                    ": the radius must be positive, found " + std::to_string(v[3]));
    }
    constexpr const char* names[4] = {"x", "y", "z", "radius"};
    for (int k = 0; k < 4; ++k) {
      if (limits::is_length(v[k])) continue;
      throw records::InputError(
          source, lines.line_number(),
          "bead " + std::to_string(i) + ": " + names[k] + " = " + records::number_text(v[k]) +
              " is beyond " + records::number_text(limits::max_length) +
              " units of length, the largest length a model may hold (check the unit of "
              "line 1)");
    }
    beads.add(v[0], v[1], v[2], v[3]);
  }

  const int last = beads.size() - 1;
  notes.push_back(BeadsRead{n, beads.unit_cm, {beads.x[0], beads.y[0], beads.z[0], beads.r[0]},
                            {beads.x[last], beads.y[last], beads.z[last], beads.r[last]}});
  return beads;
}

BeadModel read_bead_file(const std::string& filestruct, StructureNotes& notes) {
  notes.push_back(BeadFileOpened{filestruct});
  std::ifstream in(filestruct);
  if (!in) throw records::InputError(filestruct, 0, "cannot open the bead file (it must exist)");
  return read_bead_file(in, filestruct, notes);
}

}  // namespace mortavel
