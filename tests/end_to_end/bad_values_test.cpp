// Values that cannot be computed with, run as a user runs them: every kind of
// input that reads the value refuses it before any work on the case, with
// the exit status of a stop and a first line that names the file and line;
// a case finished before it keeps its files, and a case that only ends
// itself lets the next one run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/map_files.hpp"
#include "support/scratch_dir.hpp"
#include "support/small_structures.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::run_program;
using testing::write_file;

// The lines of a case, by what they hold.
enum class Field {
  Title, Name, File, Aer, Thresold, Spacing, Itypemic, Nrows, Ncolumns, Nslices, Nsigma,
  Sigmamin, Sigmamax, T, Eta, Mw, Vbar, Rho, Nh, Hmax, Ns, Rmax, Trials, Idiff6, Iflag, Gamma,
  Distance, Shielding, Nf, Field1
};

// Each kind of input with a small structure that runs in a moment.
struct Kind {
  int imode;
  const char* data_file;
  const char* extension;  // of its structural files
  std::string structure;
};

// A ball of grid points, 1.5 A apart, in a 7 x 7 x 7 text grid.
std::string ball_grid() {
  return testing::text_grid(testing::make_grid(7, 7, 7, [](int i, int j, int k) {
    const int x = i - 3, y = j - 3, z = k - 3;
    return x * x + y * y + z * z <= 6 ? 1.0f : 0.0f;
  }));
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {11, "vanto.dat", ".bea", "1.0E-08\n     2\n0. 0. 0. 5.\n20. 0. 0. 5.\n"},
      {21, "glantive.dat", ".pdb", testing::dipeptide_pdb},
      {25, "quirbelt.dat", ".pdb", testing::dipeptide_pdb},
      {31, "teskolan.dat", ".txt", ball_grid()},
      {34, "mortavel.dat", ".pix", testing::sphere_pixbit(3.0f, 1.0f)},
      {41, "veldrank.dat", ".txt", "1\n1  0. 0. 0.  0. 0.  10. 6.\n0\n"},
  };
  return all;
}

const Kind& kind_of(int imode) {
  for (const Kind& k : kinds())
    if (k.imode == imode) return k;
  throw std::logic_error("no such kind");
}

using Lines = std::vector<std::pair<Field, std::string>>;

// A good case of `kind` named `name` on the structure `file`, with `changed`
// lines put in place of the good ones (the largest h and r are added after
// their counts when given).
Lines case_lines(int imode, const std::string& name, const std::string& file,
                 const Lines& changed = {}) {
  std::map<Field, std::string> v = {
      {Field::Title, "Case " + name}, {Field::Name, name}, {Field::File, file},
      {Field::Aer, "2.9"}, {Field::Thresold, "0.5"}, {Field::Spacing, "1.5"},
      {Field::Itypemic, "4"}, {Field::Nrows, "7"}, {Field::Ncolumns, "7"}, {Field::Nslices, "7"},
      {Field::Nsigma, "2"}, {Field::Sigmamin, "1.0"}, {Field::Sigmamax, "1.5"},
      {Field::T, "293."}, {Field::Eta, "0.01"}, {Field::Mw, "5000."}, {Field::Vbar, "0.73"},
      {Field::Rho, "1.0"}, {Field::Nh, "      0"}, {Field::Ns, "      0"},
      {Field::Trials, "      0"}, {Field::Idiff6, "1"}, {Field::Iflag, "2"},
      {Field::Gamma, "-2.71"}, {Field::Distance, "1.02"}, {Field::Shielding, "-160."},
      {Field::Nf, "1"}, {Field::Field1, "14.092"}};
  for (const auto& [f, text] : changed) v[f] = text;
  std::vector<Field> order = {Field::Title, Field::Name, Field::File};
  if (imode == 21 || imode == 25) order.push_back(Field::Aer);
  if (imode == 31) {
    for (Field f : {Field::Thresold, Field::Spacing, Field::Itypemic}) order.push_back(f);
    // A binary map gives its own grid size.
    const std::string& type = v[Field::Itypemic];
    if (type != "1" && type != "2" && type != "3") {
      for (Field f : {Field::Nrows, Field::Ncolumns, Field::Nslices}) order.push_back(f);
    }
  }
  if (imode != 11) {
    order.push_back(Field::Nsigma);
    order.push_back(Field::Sigmamin);
    order.push_back(Field::Sigmamax);
  }
  order.push_back(Field::T);
  order.push_back(Field::Eta);
  if (imode == 25) {
    for (Field f : {Field::Iflag, Field::Gamma, Field::Distance, Field::Shielding, Field::Nf,
                    Field::Field1})
      order.push_back(f);
  } else {
    for (Field f : {Field::Mw, Field::Vbar, Field::Rho, Field::Nh, Field::Hmax, Field::Ns,
                    Field::Rmax, Field::Trials, Field::Idiff6}) {
      if ((f == Field::Hmax || f == Field::Rmax) && !v.count(f)) continue;
      order.push_back(f);
    }
  }
  Lines lines;
  for (Field f : order) lines.emplace_back(f, v[f]);
  return lines;
}

std::string text_of(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l.second + "\n";
  return s;
}

// The number (from 1) of the line holding `field`, 0 when there is none.
long line_of(const Lines& lines, Field field) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].first == field) return static_cast<long>(i) + 1;
  return 0;
}

// `pattern` with {file} for the name of the file the message names, {line}
// for the line number, {line6} for it right-aligned in six columns and
// {next6} for the next line's number so.
std::string expand(std::string pattern, const std::string& file, long line) {
  char six[32];
  std::snprintf(six, sizeof six, "%6ld", line);
  char next_six[32];
  std::snprintf(next_six, sizeof next_six, "%6ld", line + 1);
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{file}", file},
                                   {"{line6}", six}, {"{next6}", next_six},
                                   {"{line}", std::to_string(line)}}) {
    for (auto at = pattern.find(key); at != std::string::npos; at = pattern.find(key))
      pattern.replace(at, key.size(), value);
  }
  return pattern;
}

// The `count` lines of `text` after the first one that equals `line`, each
// ending in a newline, or nothing when no line equals it.
std::optional<std::string> lines_after(const std::string& text, const std::string& line,
                                       std::size_t count) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l != line) continue;
    std::string next;
    for (std::size_t k = 0; k < count && std::getline(in, l); ++k) next += l + "\n";
    return next;
  }
  return std::nullopt;
}

struct Row {
  const char* name;
  std::vector<int> imodes;   // every kind of input that reads the value
  Lines changed;             // lines of the bad case, in place of the good ones
  Field named;               // the line of the main data file the message names
  std::string first;         // the message's first line ({file}: the main data file)
  std::string rest = "";     // the lines after it, each ending in a newline
  bool ends_only_the_case = false;
  bool is_solved_first = false;  // the value is only used, and refused, after the solver
};

// Runs a good case, the bad one and another good case of every kind of
// `row`, and checks the status, the message and the files left.
void check_row(const Row& row, const std::string& bad_structure = "",
               const std::string& named_file = "") {
  for (int imode : row.imodes) {
    SCOPED_TRACE("--imode " + std::to_string(imode));
    const Kind& k = kind_of(imode);
    testing::ScratchDir dir;
    const std::string good = std::string("good") + k.extension;
    write_file(good, k.structure);
    std::string bad_file = good;
    if (!bad_structure.empty()) {
      // Not "bad": a bead case named "bad" writes its visual file bad.bea.
      bad_file = std::string("broken") + k.extension;
      write_file(bad_file, bad_structure);
    }
    const Lines before = case_lines(imode, "before", good);
    const Lines bad = case_lines(imode, "bad", bad_file, row.changed);
    const Lines after = case_lines(imode, "after", good);
    write_file(k.data_file, text_of(before) + text_of(bad) + text_of(after) + "*\n");

    EXPECT_EQ(run_program("--imode " + std::to_string(imode)), 1);
    const std::string console = read_file("console.txt");
    const long line = static_cast<long>(before.size()) + line_of(bad, row.named);
    const std::string file = named_file.empty() ? std::string(k.data_file) : named_file;
    const std::string first = expand(row.first, file, line);
    const std::string rest = expand(row.rest, file, line);
    const auto next = lines_after(console, first, std::count(rest.begin(), rest.end(), '\n'));
    ASSERT_TRUE(next) << "no line \"" << first << "\" in\n" << console;
    EXPECT_EQ(*next, rest) << console;
    // Nothing of the bad case was solved.
    if (!row.is_solved_first && std::filesystem::exists("bad.res")) {
      EXPECT_EQ(read_file("bad.res").find("Translational diffusion coefficient"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists("bad.sol"));

    // The finished case keeps its results; the next case runs only when the
    // stop ends one case.
    EXPECT_NE(read_file("before.res").find("Translational diffusion coefficient"), std::string::npos);
    EXPECT_EQ(std::filesystem::exists("after.res"), row.ends_only_the_case);
  }
}

const std::vector<int> every_kind = {11, 21, 25, 31, 34, 41};
const std::vector<int> kinds_with_scattering = {11, 21, 31, 34, 41};
const std::vector<int> kinds_with_shells = {21, 25, 31, 34, 41};

TEST(BadValues, TemperatureAndViscosity) {
  const Row rows[] = {
      {"-1 without a point is -0.0001 K, not the default", every_kind, {{Field::T, "-1"}},
       Field::T,
       " *** READ ERROR: {file}:{line}: T, the temperature: expected a positive number of "
       "kelvins, or -1. for 293 K; found -1e-04"},
      {"zero temperature", {11, 34}, {{Field::T, "0."}}, Field::T,
       " *** READ ERROR: {file}:{line}: T, the temperature: expected a positive number of "
       "kelvins, or -1. for 293 K; found 0"},
      {"zero viscosity", every_kind, {{Field::Eta, "0."}}, Field::Eta,
       " *** READ ERROR: {file}:{line}: ETA, the solvent viscosity: expected a positive number "
       "of poises, or -1. for 0.01 poise; found 0"},
      {"negative viscosity", {11, 31}, {{Field::Eta, "-0.01"}}, Field::Eta,
       " *** READ ERROR: {file}:{line}: ETA, the solvent viscosity: expected a positive number "
       "of poises, or -1. for 0.01 poise; found -0.01"},
      {"viscosity beyond single precision", {11}, {{Field::Eta, "1.0E39"}}, Field::Eta,
       " *** READ ERROR: {file}:{line}: columns 1-8 (the solvent viscosity ETA in poise (-1. "
       "for 0.01)): expected a real number in single-precision range, found \"1.0E39\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    check_row(r);
  }
}

// Legal values that a user rarely means run as before (stored data files
// keep working), with a warning on the console, in the results file and in
// the JSON file that names the line and shows what was read.
TEST(BadValues, LegalValuesRarelyMeantAreWarnedOf) {
  struct WarnRow {
    const char* name;
    std::vector<int> imodes;
    Lines changed;
    std::vector<std::string> warnings;  // {line}: the line of the first changed field
  };
  const WarnRow rows[] = {
      {"T without a point", {11, 25}, {{Field::T, "293"}},
       {"T written \"293\" without a decimal point reads as 0.0293 (4 implied decimals); write "
        "\"293.\" if 293 is meant",
        "T = 0.0293 K lies outside 250-400 K: is it in kelvins?"}},
      {"T in Celsius", {11}, {{Field::T, "20."}},
       {"T = 20 K lies outside 250-400 K: is it in kelvins?"}},
      {"viscosity in centipoise", {11, 21}, {{Field::Eta, "1.0"}},
       {"ETA = 1 poise lies outside 0.002-0.2 poise: is it in poise (1 centipoise is 0.01 "
        "poise)?"}},
      {"largest h with an exponent and no point", {11},
       {{Field::Nh, "      5"}, {Field::Hmax, "3E7"}},
       {"the largest h written \"3E7\" without a decimal point reads as 30000 (3 implied "
        "decimals); write \"3.E7\" if 3E7 is meant"}},
      {"ordinary values", {11}, {}, {}},
  };
  for (const WarnRow& r : rows) {
    for (int imode : r.imodes) {
      SCOPED_TRACE(std::string(r.name) + ", --imode " + std::to_string(imode));
      const Kind& k = kind_of(imode);
      testing::ScratchDir dir;
      const std::string file = std::string("good") + k.extension;
      write_file(file, k.structure);
      const Lines lines = case_lines(imode, "odd", file, r.changed);
      write_file(k.data_file, text_of(lines) + "*\n");
      EXPECT_EQ(run_program("--imode " + std::to_string(imode)), 0) << read_file("console.txt");
      const std::string console = read_file("console.txt");
      const std::string res = read_file("odd.res");
      std::vector<std::string> json_warnings;
      const nlohmann::json doc = nlohmann::json::parse(read_file("odd.json"));
      for (const auto& w : doc["warnings"])
        json_warnings.push_back(w.get<std::string>());
      if (r.warnings.empty()) {
        EXPECT_EQ(console.find("*** Warning"), std::string::npos) << console;
      }
      // Every warning names the line of the last field changed (the others
      // are only there to make the changed field read).
      const std::string place = std::string(k.data_file) + ":" +
                                std::to_string(line_of(lines, r.changed.empty() ? Field::T : r.changed.back().first));
      for (const std::string& w : r.warnings) {
        std::string text = "*** Warning: ";
        text.append(place).append(": ").append(w);
        EXPECT_NE(console.find(text + "\n"), std::string::npos) << console;
        EXPECT_NE(res.find(text + "\n"), std::string::npos) << res;
        EXPECT_NE(std::find(json_warnings.begin(), json_warnings.end(), text), json_warnings.end())
            << ::testing::PrintToString(json_warnings);
      }
    }
  }
}

TEST(BadValues, ScatteringLines) {
  const Row rows[] = {
      {"more h values than P(h) holds", kinds_with_scattering, {{Field::Nh, "    501"}},
       Field::Nh, " ***ERROR NH=         501  GREATER THAN NHMAX=         500",
       "    {file}, line{line6}\n"},
      {"more r values than p(r) holds", kinds_with_scattering, {{Field::Ns, "   1001"}},
       Field::Ns, " ***ERROR NS=        1001  GREATER THAN NSMAX=        1000",
       "    {file}, line{line6}\n"},
      {"negative largest h", kinds_with_scattering,
       {{Field::Nh, "      3"}, {Field::Hmax, "-5.0E7"}}, Field::Hmax,
       " *** READ ERROR: {file}:{line}: the largest h of P(h): expected a number of cm-1 that "
       "is not negative, found -5e+07"},
      {"largest r of zero", kinds_with_scattering, {{Field::Ns, "      4"}, {Field::Rmax, "0."}},
       Field::Rmax,
       " *** READ ERROR: {file}:{line}: the largest r of p(r): expected a positive number of cm, "
       "at most 1 (or a negative one for the longest distance of the model), found 0"},
      {"largest r of a kilometre", {34}, {{Field::Ns, "      4"}, {Field::Rmax, "1.0E5"}},
       Field::Rmax,
       " *** READ ERROR: {file}:{line}: the largest r of p(r): expected a positive number of cm, "
       "at most 1 (or a negative one for the longest distance of the model), found 1e+05"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    check_row(r);
  }
}

TEST(BadValues, ShellSizesAndLengthsOfTheDataFile) {
  const Row rows[] = {
      {"NSIGMA of 0", kinds_with_shells, {{Field::Nsigma, "0"}}, Field::Nsigma,
       "  *** ERROR: Unvalid NSIGMA=           0", "    {file}, line{line6}\n"},
      {"NSIGMA of 1", {34}, {{Field::Nsigma, "1"}}, Field::Nsigma,
       "  *** SORRY !!! Estimated extrapolation not implemented",
       "     as yet in this version\n    {file}, line{line6}\n"},
      {"SIGMAMAX beyond a million Angstroms", {34, 41}, {{Field::Sigmamax, "2.0E6"}},
       Field::Sigmamax,
       " *** ERROR: SIGMAMAX ( 2.000E+06) is more than 1.0E+06 Angstroms, the largest radius a "
       "model may hold",
       "    {file}, line{line6}\n"},
      // The radii read are those of the shells: a stop while building one
      // names both lines.
      {"SIGMAMIN far too small for the voxels", {34}, {{Field::Sigmamin, "1.0E-30"}},
       Field::Sigmamin, "    FOR SIGMA=  0.1000E-29",
       "    THE FILLING LATTICE WOULD HOLD  8.00E+27 POINTS, ABOVE THE LIMIT OF  2.00E+09\n"
       "    SIGMAMIN (lowest shell minibead radius) must be increased\n"
       "    {file}, lines{line6} and{next6}: SIGMAMIN and SIGMAMAX\n"},
      {"SIGMAMIN far too small for the subunits", {41}, {{Field::Sigmamin, "1.0E-30"}},
       Field::Sigmamin,
       "    FOR SIGMA=  0.1000E-29 A SUBUNIT WOULD HOLD MORE THAN  1000000 MINIBEADS",
       "   SIGMAMIN (lowest shell minibead radius) must be increased\n"
       "    {file}, lines{line6} and{next6}: SIGMAMIN and SIGMAMAX\n"},
      {"AER of zero", {21, 25}, {{Field::Aer, "0."}}, Field::Aer,
       " *** READ ERROR: {file}:{line}: AER, the radius of the atomic elements: expected a "
       "positive number of Angstroms, at most 1e+06, found 0"},
      {"AER beyond a million Angstroms", {21}, {{Field::Aer, "3.0E7"}}, Field::Aer,
       " *** READ ERROR: {file}:{line}: AER, the radius of the atomic elements: expected a "
       "positive number of Angstroms, at most 1e+06, found 3e+07"},
      {"map spacing beyond a million Angstroms", {31}, {{Field::Spacing, "1.0E30"}},
       Field::Spacing,
       " *** READ ERROR: {file}:{line}: SPACING, the grid spacing of the map: expected a "
       "positive number of Angstroms, at most 1e+06, found 1e+30"},
      {"text grid of more rows than it may hold", {31}, {{Field::Nrows, "1001"}}, Field::Nrows,
       " NUMBER OF ROWS GREATER THAN DIMENSION        1001        1000", "    {file}, line{line6}\n"},
      {"unknown map type", {31}, {{Field::Itypemic, "7"}}, Field::Itypemic,
       " VALUE NOT VALID FOR ITYPEMIC=           7", "    {file}, line{line6}\n"},
      {"negative molecular weight", {11, 31, 34, 41}, {{Field::Mw, "-5000."}}, Field::Mw,
       "***ERROR: Negative M and/or v-bar", "    {file}, line{line6}\n"},
      {"negative specific volume", {34}, {{Field::Vbar, "-0.73"}}, Field::Vbar,
       "***ERROR: Negative M and/or v-bar", "    {file}, line{line6}\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    check_row(r);
  }
}

TEST(BadValues, DipoleOption) {
  const Row row{"IFLAG outside the table", {25}, {{Field::Iflag, "5"}}, Field::Iflag,
                "***ERROR iflag= 5 IS NOT ALLOWED. PROGRAM STOPS", "    {file}, line{line6}\n",
                false, true};
  check_row(row);
}

// Structural files with values beyond what a model may hold: the message
// names the structural file (and the line where the format has lines).
struct StructureRow {
  const char* name;
  int imode;
  std::string structure;
  std::string first;  // {file} is the structural file
  std::string rest = "";
  bool ends_only_the_case = false;
  bool is_solved_first = false;
  Lines changed = {};  // lines of the main data file the structure needs
};

TEST(BadValues, StructuralFiles) {
  const auto beads = [](const std::string& unit, const std::string& bead2) {
    return unit + "\n     2\n0. 0. 0. 5.\n" + bead2 + "\n";
  };
  std::string pdb = testing::dipeptide_pdb;
  pdb.replace(pdb.find("   5.000   0.800"), 16, "    1e19   0.800");
  const testing::Grid ball = testing::make_grid(7, 7, 7, [](int i, int j, int k) {
    const int x = i - 3, y = j - 3, z = k - 3;
    return x * x + y * y + z * z <= 6 ? 1.0f : 0.0f;
  });
  const std::string zero_columns =
      testing::pixbit_file(0.0f, 999000.0f, 999000.0f, 1.0f, {});
  const StructureRow rows[] = {
      {"bead coordinate of 1e19", 11, beads("1.0E-08", "1e19 0. 0. 5."),
       " *** READ ERROR: {file}:4: bead 2: x = 1e+19 is beyond 1e+06 units of length, the "
       "largest length a model may hold (check the unit of line 1)", "", true},
      {"bead coordinate of 3e38", 11, beads("1.0E-08", "0. 3e38 0. 5."),
       " *** READ ERROR: {file}:4: bead 2: y = 3e+38 is beyond 1e+06 units of length, the "
       "largest length a model may hold (check the unit of line 1)", "", true},
      {"bead coordinate of -3e38", 11, beads("1.0E-08", "0. 0. -3e38 5."),
       " *** READ ERROR: {file}:4: bead 2: z = -3e+38 is beyond 1e+06 units of length, the "
       "largest length a model may hold (check the unit of line 1)", "", true},
      {"bead radius of 1e30", 11, beads("1.0E-08", "20. 0. 0. 1e30"),
       " *** READ ERROR: {file}:4: bead 2: radius = 1e+30 is beyond 1e+06 units of length, the "
       "largest length a model may hold (check the unit of line 1)", "", true},
      {"unit of length zero", 11, beads("0.", "20. 0. 0. 5."),
       " *** READ ERROR: {file}:1: the unit of length: expected a positive number of "
       "centimetres (1.0E-08 for Angstroms), found 0", "", true},
      {"negative unit of length", 11, beads("-1.0E-08", "20. 0. 0. 5."),
       " *** READ ERROR: {file}:1: the unit of length: expected a positive number of "
       "centimetres (1.0E-08 for Angstroms), found -1e-08", "", true},
      {"bead count of zero", 11, "1.0E-08\n     0\n",
       " *** ERROR: the bead file {file} gives         0 beads;",
       "     the number of beads (columns 1-6 of line 2) must be at least 1\n", true},
      {"SPIDER header length at odds with its columns", 31,
       testing::spider_file(ball, testing::Endian::Little, 1200.0f),
       " ERROR IN SUBROUTINE SPIPDB: LABBYT.NE.LABBYT2", "", true, false,
       {{Field::Itypemic, "2"}}},
      {"atom coordinate of 1e19", 21, pdb,
       " *** READ ERROR: {file}:8: columns 31-38 (x coordinate): the value 1e+19 is beyond "
       "1e+06 Angstroms, the largest length a model may hold", "", true},
      {"subunit centre of 1e19", 41, "1\n1  1e19 0. 0.  0. 0.  10. 6.\n0\n",
       " *** ERROR: {file}, line     2:",
       "     subunit 1: XCEN = 1e+19 is beyond 1e+06 Angstroms, the largest length a model may "
       "hold\n",
       true},
      {"extra bead radius of 1e30", 41, "1\n1  0. 0. 0.  0. 0.  10. 6.\n1\n0. 0. 30. 1e30\n",
       " *** ERROR: {file}, line     4:",
       "     extra bead 1: radius = 1e+30 is beyond 1e+06 Angstroms, the largest length a model "
       "may hold\n",
       true},
      {"subunit angle beyond single precision", 41, "1\n1  0. 0. 0.  1e39 0.  10. 6.\n0\n",
       " *** ERROR: {file}, line     2:",
       "     subunit 1: THETA = 1e+39 is beyond the range of single precision\n", true},
      // Once NaN in every property, stars in the results file and -nan in the plots.
      {"subunit angle whose radians overflow", 41, "1\n1  0. 0. 0.  3e38 0.  10. 6.\n0\n",
       " *** ERROR: {file}, line     2:",
       "     subunit 1: THETA = 3e+38 degrees is beyond the range of single precision in "
       "radians\n", true},
      {"negative subunit angle whose radians overflow", 41, "1\n1  0. 0. 0.  0. -3e38  10. 6.\n0\n",
       " *** ERROR: {file}, line     2:",
       "     subunit 1: PHI = -3e+38 degrees is beyond the range of single precision in "
       "radians\n", true},
      // Once spun for hours over a lattice of 4e18 points after its shells
      // were solved, when the filling model of the subunits was built.
      {"closed cylinder 1e-30 long", 41, "1\n4  0. 0. 0.  0. 0.  1e-30 10.\n0\n",
       " *** ERROR: {file}, subunit   1:",
       "     its filling lattice for the minibead radius 3.925E-11 would hold  4.00E+18 points,\n"
       "     above the limit of  2.00E+09 (semi-axes 1.000E-30 and 1.000E+01 Angstroms):\n"
       "     no filling model can be built: this case ends\n",
       true, true},
      // Once spun for twelve minutes over a billion empty rows.
      {"PIXBIT box without columns", 34, zero_columns,
       " *** READ ERROR: {file}: record 1: the box holds no voxel along x (NCOLUMNS): its length "
       "0.000000 is less than half of SPACING 1.000000", "", true},
      {"PIXBIT box with fewer byte records than it needs", 34,
       testing::pixbit_file(16.0f, 16.0f, 16.0f, 2.0f, std::vector<std::uint8_t>(10)),
       " *** READ ERROR: {file}: the box of 8 x 8 x 8 voxels needs 64 byte records after "
       "record 1, but the 90 bytes left in the file hold at most 10", "", true},
      {"PIXBIT spacing that three decimals cannot place", 34,
       testing::pixbit_file(0.0002f, 0.0002f, 0.0002f, 0.0001f, {0xff}),
       " *** READ ERROR: {file}: record 1: SPACING (word 4) of 1e-04 Angstroms is too small for "
       "the pseudo-PDB coordinates, which keep three decimals: the centre of voxel (1, 1, 1) "
       "moves by 8.660254e-05 Angstroms, more than 1 % of the spacing", "", true},
      {"PIXBIT box too large for the byte buffer", 34,
       testing::pixbit_file(1000.0f, 1000.0f, 1000.0f, 1.0f, {}),
       " NUMBER OF PIXBIT8 VALUES******* EXCEEDS DIMENSION 100000",
       "    {file}, record 1: the box holds    1000 x    1000 x    1000 voxels\n"},
  };
  for (const StructureRow& r : rows) {
    SCOPED_TRACE(r.name);
    const Kind& k = kind_of(r.imode);
    Row row{r.name, {r.imode}, r.changed, Field::File, r.first, r.rest, r.ends_only_the_case,
            r.is_solved_first};
    check_row(row, r.structure, std::string("broken") + k.extension);
  }
}

TEST(BadValues, AtomCoordinateInAnMmcifFile) {
  testing::ScratchDir dir;
  write_file("good.pdb", testing::dipeptide_pdb);
  write_file("bad.cif",
             "data_bad\nloop_\n_atom_site.group_PDB\n_atom_site.label_atom_id\n"
             "_atom_site.label_comp_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
             "_atom_site.Cartn_z\nATOM N ALA 0.0 0.0 0.0\nATOM CA ALA 1e19 0.8 0.0\n");
  write_file("glantive.dat", text_of(case_lines(21, "before", "good.pdb")) +
                                 text_of(case_lines(21, "bad", "bad.cif")) + "*\n");
  EXPECT_EQ(run_program("--imode 21"), 1);
  EXPECT_NE(read_file("console.txt")
                .find("\n *** READ ERROR: bad.cif: _atom_site row 2 (Cartn_x): the value 1e+19 is "
                      "beyond 1e+06 Angstroms, the largest length a model may hold\n"),
            std::string::npos)
      << read_file("console.txt");
  EXPECT_NE(read_file("before.res").find("Translational diffusion coefficient"), std::string::npos);
}

TEST(BadValues, DoubleSumFactorsMustBeFinite) {
  struct OptionRow { const char* name; const char* args; const char* first; };
  const OptionRow rows[] = {
      {"NaN translation factor", "--inter 2 --factort nan", "mortavel: --factort: expected a finite number"},
      {"infinite rotation factor", "--factorr inf", "mortavel: --factorr: expected a finite number"},
      {"negative infinite viscosity factor", "--inter 3 --factorv -inf",
       "mortavel: --factorv: expected a finite number"},
      {"factor beyond single precision", "--factort 1e39", "mortavel: --factort: expected a finite number"},
  };
  for (const OptionRow& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    write_file("mortavel.dat", "* no cases\n");
    EXPECT_EQ(run_program(r.args), 2);
    EXPECT_EQ(read_file("console.txt"), std::string(r.first) + "\n");
    EXPECT_FALSE(std::filesystem::exists("summary.txt"));
  }
}

}  // namespace
}  // namespace mortavel
