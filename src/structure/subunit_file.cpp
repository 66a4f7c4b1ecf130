// Subunit file reader.
//
// Layout (free format, lengths in angstrom, angles in degrees):
//   NSUB
//   per subunit, starting on a new line: TYPE XCEN YCEN ZCEN THETA PHI SEMILONG SEMISHORT
//   NEXTRA
//   per extra bead, starting on a new line: x y z radius
#include "structure/subunit_file.hpp"

#include "core/constants.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <limits>

#include "core/value_limits.hpp"
#include "records/input_error.hpp"
#include "records/line_source.hpp"
#include "records/run_stop.hpp"

namespace mortavel {

using records::Console;
using records::Log;

// Reads a free-format subunit file, checks it and measures the assembly. NSUB bodies are read
// first, then NEXTRA extra beads, which are appended after the bodies. A value no body can be
// built from ends the case through bad_value or CaseStop, while counts beyond max_subunits throw
// RunStop directly. Each body then has its angles turned into radians and its volume, surface and
// own square radius (s2) taken from body_measures. The volume fractions give a volume-weighted
// centre, every body is shifted so that this centre is the origin, and Rg^2 sums each fraction
// times the body's distance squared plus its own s2.
BodyMeasures body_measures(BodyType type, double a, double b) {
  BodyMeasures m;
  switch (type) {
    // With a equal to b, as for extra beads whose semiaxes both equal the radius, this is a
    // sphere: volume 4·pi_subunits·r³/3 and s2 = 3r²/5. The surface is 0, which is why the closing
    // NOTE leaves extra beads out of the surface.
    case BodyType::ExtraBead:
      m = {4.0 * constants::pi_subunits * a * b * b / 3.0, 0.0, (2.0 * b * b + a * a) / 5.0};
      break;
    case BodyType::EllipsoidAlongAxis:
      m = {4.0 * constants::pi_subunits * a * b * b / 3.0, constants::four_thirds_pi_subunits * (a * a + 2.0 * b * b), (a * a + 2.0 * b * b) / 5.0};
      break;
    case BodyType::OpenCylinder:
      // Here a is half the length, so the length is 2a. For a=5 and b=1, s2 = 0.25 + 100/12 ≈
      // 8.58.
      m = {2.0 * constants::pi_subunits * a * b * b, 2.0 * constants::pi_subunits * b * (2.0 * a + b), 0.25 * b * b + (2.0 * a) * (2.0 * a) / 12.0};
      break;
    // The roles are swapped: a is the pair of equal semiaxes and b the single one.
    case BodyType::FlatEllipsoid:
      m = {4.0 * constants::pi_subunits * b * a * a / 3.0, constants::four_thirds_pi_subunits * (b * b + 2.0 * a * a), (b * b + 2.0 * a * a) / 5.0};
      break;
    case BodyType::ClosedCylinder:
      // The closed cylinder has the open one's surface plus one more pi_subunits·b² term.
      m = {2.0 * constants::pi_subunits * a * b * b, 2.0 * constants::pi_subunits * b * (2.0 * a + b) + constants::pi_subunits * b * b,
           0.25 * b * b + (2.0 * a) * (2.0 * a) / 12.0};
      break;
    default:
      break;
  }
  return m;
}

namespace {

// A value that no body can be built from ends the case, not the run: the
// next case may use another file.
[[noreturn]] void bad_value(const std::string& source, long line, const std::string& what) {
  throw CaseStop(RunStop(Console | Log, "(' *** ERROR: ',A,', line',I6,':',/,5X,A)",
                         {source, line, what}));
}

}  // namespace

SubunitStructure read_subunit_file(std::istream& in, const std::string& source,
                                   records::Outputs& out) {
  records::LineSource lines(in, source);
  SubunitStructure s;
  int nsub = 0;
  lines.read_free(nsub, "NSUB, the number of subunits");
  // NSUB is checked against the limit before its sign, and this throw is a bare RunStop rather
  // than the CaseStop of bad_value.
  if (nsub > max_subunits) {
    throw RunStop(Console,
                  "(' ***ERROR IN VELDRANK MODE. NSUB=',I3,' GREATER THAN DIMENSIONED VALUE "
                  "NSUBUN=',I3)",
                  {nsub, max_subunits});
  }
  if (nsub < 0) bad_value(source, lines.line_number(), "NSUB, the number of subunits, is negative");
  for (int i = 1; i <= nsub; ++i) {
    std::array<double, 8> v{};
    lines.read_free(std::span<double>(v), "TYPE, XCEN, YCEN, ZCEN, THETA, PHI, SEMILONG, SEMISHORT of subunit " +
                                              std::to_string(i));
    // The line is taken once, so every message about this subunit names the same line.
    const long line = lines.line_number();
    Subunit b;
    // A TYPE beyond what the message's field shows is refused before it is
    // converted: an int cannot hold every real.
    if (!(std::fabs(v[0]) < 100.0)) {
      throw CaseStop(RunStop(Console | Log,
                             "(' ****ERROR VELDRANK (IMODE=41)',/,' **** TYPE FOR SUBUNIT',I3,"
                             "' NOT VALID',/,5X,A,', line',I6,': TYPE is 1 to 4, found ',1P,E12.4)",
                             {i, source, line, v[0]}));
    }
    const int type = static_cast<int>(v[0]);
    // Comparing the double with its int cast refuses fractions: 2.5 becomes 2, and 2.5 != 2. A NaN
    // has already been refused above, since fabs(NaN) < 100 is false.
    if (v[0] != type || type < 1 || type > 4) {
      throw CaseStop(RunStop(Console | Log,
                             "(' ****ERROR VELDRANK (IMODE=41)',/,' **** TYPE FOR SUBUNIT',I3,', "
                             "EQUAL TO',I2,' NOT VALID',/,5X,A,', line',I6,': TYPE is 1 to 4')",
                             {i, type, source, line}));
    }
    b.type = static_cast<BodyType>(type);
    // The negated comparisons also refuse NaN.
    if (!(v[6] > 0.0) || !(v[7] > 0.0)) {
      bad_value(source, line,
                "subunit " + std::to_string(i) + ": SEMILONG and SEMISHORT must be positive");
    }
    constexpr const char* names[8] = {"TYPE", "XCEN", "YCEN", "ZCEN", "THETA", "PHI", "SEMILONG", "SEMISHORT"};
    // Indices 1-3 are the centre and 6-7 the semiaxes. The angles at 4-5 are not lengths and get
    // their own checks below.
    for (int k : {1, 2, 3, 6, 7}) {
      if (!limits::is_length(v[k])) {
        bad_value(source, line, "subunit " + std::to_string(i) + ": " + names[k] + " = " +
                                    records::number_text(v[k]) + " is beyond " +
                                    records::number_text(limits::max_length) +
                                    " Angstroms, the largest length a model may hold");
      }
    }
    for (int k : {4, 5}) {
      // Once this passes, the cast to Real below yields a finite float.
      if (!(std::fabs(v[k]) <= double(std::numeric_limits<Real>::max()))) {
        bad_value(source, line, "subunit " + std::to_string(i) + ": " + names[k] + " = " +
                                    records::number_text(v[k]) +
                                    " is beyond the range of single precision");
      }
      // The angle becomes radians in single precision below: a value that
      // overflows there would turn every property into NaN.
      if (!std::isfinite(static_cast<Real>(v[k]) * static_cast<float>(constants::pi_subunits))) {
        bad_value(source, line, "subunit " + std::to_string(i) + ": " + names[k] + " = " +
                                    records::number_text(v[k]) +
                                    " degrees is beyond the range of single precision in radians");
      }
    }
    b.x = static_cast<Real>(v[1]);
    b.y = static_cast<Real>(v[2]);
    b.z = static_cast<Real>(v[3]);
    b.theta = static_cast<Real>(v[4]);
    b.phi = static_cast<Real>(v[5]);
    b.semilong = static_cast<Real>(v[6]);
    b.semishort = static_cast<Real>(v[7]);
    s.bodies.push_back(b);
  }

  int nextra = 0;
  lines.read_free(nextra, "NEXTRA, the number of extra beads");
  // Only NEXTRA alone is checked here. NSUB+NEXTRA is checked once the extras have been read.
  if (nextra > max_subunits) {
    throw RunStop(Console | Log,
                  "(' ***ERROR: The number of extra beads:',I5,'  exceeds the maximum "
                  "dimension:',I5)",
                  {nextra, max_subunits});
  }
  std::vector<Subunit> extras;
  // A zero or negative NEXTRA means no extras, and it is stored as 0, so s.nextra is never
  // negative.
  if (nextra < 1) {
    records::emit(out, Console | Log, "(' There are no extra beads')");
    nextra = 0;
  } else {
    records::emit(out, Console | Log, "(' There are ',I4,'  extra beads')", {nextra});
    for (int i = 1; i <= nextra; ++i) {
      std::array<double, 4> v{};
      lines.read_free(std::span<double>(v), "x, y, z and radius of extra bead " + std::to_string(i));
      // The raw values are logged before they are checked, so a refused bead still appears in the
      // log.
      records::emit_free(out, Log, {v[0], v[1], v[2], v[3]});
      // A bead of radius 0 is a point without friction: the mobility of the
      // model would be infinite.
      if (!(v[3] > 0.0)) {
        bad_value(source, lines.line_number(),
                  "extra bead " + std::to_string(i) + ": the radius must be positive");
      }
      constexpr const char* names[4] = {"x", "y", "z", "radius"};
      for (int k = 0; k < 4; ++k) {
        if (limits::is_length(v[k])) continue;
        bad_value(source, lines.line_number(),
                  "extra bead " + std::to_string(i) + ": " + names[k] + " = " +
                      records::number_text(v[k]) + " is beyond " +
                      records::number_text(limits::max_length) +
                      " Angstroms, the largest length a model may hold");
      }
      Subunit b;
      b.x = static_cast<Real>(v[0]);
      b.y = static_cast<Real>(v[1]);
      b.z = static_cast<Real>(v[2]);
      // Both semiaxes are set to the radius.
      b.semilong = b.semishort = static_cast<Real>(v[3]);
      extras.push_back(b);
    }
  }
  records::emit(out, Console | Log, "(' Number of subunits is:',I3,' .  See log file for data')",
                {nsub});
  s.nsub = nsub;
  s.nextra = nextra;
  if (nextra > 0) {
    const int total = nsub + nextra;
    records::emit(out, Console | Log,
                  "(' Extrabeads are included as subunits with type=0',/,' Thus the total number "
                  "of subunits is:',I4)",
                  {total});
    // This is reached only with extras present, since NSUB alone was already bounded.
    if (total > max_subunits) {
      throw RunStop(Console | Log,
                    "(' ERROR: Total number of subunits',' greater than dimension:',I4)",
                    {max_subunits});
    }
    // The extras follow the subunits, so rows 1..NSUB of the log stay the file's subunits.
    s.bodies.insert(s.bodies.end(), extras.begin(), extras.end());
  }

  records::emit(out, Log,
                "(' Data for each subunit',/,'ISUB TYPE   XCEN   YCEN   ZCEN  THETA    PHI','  "
                "SEMILONG SEMISHORT')");
  // n counts the extras as well.
  const int n = static_cast<int>(s.bodies.size());
  for (int i = 0; i < n; ++i) {
    const Subunit& b = s.bodies[i];
    records::emit(out, Log, "(I4,1X,I4,5F7.1,2F10.1)",
                  {i + 1, type_number(b.type), b.x, b.y, b.z, b.theta, b.phi, b.semilong, b.semishort});
  }
  // The conversion comes after the log, so the log shows the angles in degrees.
  for (Subunit& b : s.bodies) {
    b.theta = b.theta * static_cast<float>(constants::pi_subunits) / 180.0f;
    b.phi = b.phi * static_cast<float>(constants::pi_subunits) / 180.0f;
  }

  std::vector<BodyMeasures> m(n);
  double vsum = 0.0, ssum = 0.0;
  for (int i = 0; i < n; ++i) {
    m[i] = body_measures(s.bodies[i].type, s.bodies[i].semilong, s.bodies[i].semishort);
    vsum += m[i].volume;
    ssum += m[i].surface;
  }
  std::array<double, 3> c{};
  std::vector<double> f(n), dist2(n);
  for (int i = 0; i < n; ++i) {
    // f[i] is the body's volume fraction, and it is 0 when vsum is not positive. For volumes 1 and
    // 3 at x=0 and x=4, f is 0.25 and 0.75, giving a centre at x=3.
    f[i] = vsum > 0.0 ? m[i].volume / vsum : 0.0;
    c[0] += f[i] * s.bodies[i].x;
    c[1] += f[i] * s.bodies[i].y;
    c[2] += f[i] * s.bodies[i].z;
  }
  double rg2 = 0.0;
  records::emit(out, Log, "(' ISUB  VOLUME FRACVOL    S**2    DIST2 SURFACE')");
  for (int i = 0; i < n; ++i) {
    const double dx = s.bodies[i].x - c[0], dy = s.bodies[i].y - c[1], dz = s.bodies[i].z - c[2];
    dist2[i] = dx * dx + dy * dy + dz * dz;
    // The parallel-axis sum continues the example: dist2 is 9 and 1, so with s2=0, rg2 = 0.25·9 +
    // 0.75·1 = 3.
    rg2 += f[i] * (dist2[i] + m[i].s2);
    records::emit(out, Log, "(I4,F9.1,F8.3,3F8.1)",
                  {i + 1, m[i].volume, f[i], m[i].s2, dist2[i], m[i].surface});
  }
  // The shift must come after dist2, which uses the unshifted positions. The shift itself is kept
  // in s.translation.
  for (Subunit& b : s.bodies) {
    b.x = static_cast<Real>(b.x - c[0]);
    b.y = static_cast<Real>(b.y - c[1]);
    b.z = static_cast<Real>(b.z - c[2]);
  }
  s.translation = {static_cast<Real>(c[0]), static_cast<Real>(c[1]), static_cast<Real>(c[2])};
  s.rg2 = static_cast<Real>(rg2);
  s.surface = static_cast<Real>(ssum);
  s.volume = static_cast<Real>(vsum);
  records::emit(out, Console | Log,
                "(' Square radius of gyration (A^2), Surface (A^2) ','and Volume (A^3) of the "
                "model:',/,3(1P,E12.3))",
                {s.rg2, s.surface, s.volume});
  if (nextra > 0) {
    records::emit_free(out, Console | Log, {" NOTE: Extra beads not included in the surface"});
  }
  return s;
}

SubunitStructure read_subunit_file(const std::string& filestruct, records::Outputs& out) {
  records::emit(out, Console | Log, "(' Reading VELDRANK multisubunits file: ',A30,/)", {filestruct});
  // The stream overload gets filestruct as the source named in its messages.
  std::ifstream in(filestruct);
  if (!in) throw records::InputError(filestruct, 0, "cannot open the subunit file (it must exist)");
  return read_subunit_file(in, filestruct, out);
}

}  // namespace mortavel
