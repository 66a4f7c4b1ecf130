// The case reader: every line of a case by kind of input, the lines read only
// on some values, read errors, the end of the run; then the output names, the
// solution conditions and the exact text of the echo lines.
#include "run/read_case.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/case_names.hpp"
#include "records/input_error.hpp"
#include "records/run_stop.hpp"
#include "report/input_echo.hpp"
#include "run/input_kinds.hpp"
#include "support/captured_outputs.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// Reads one case of `kind` from `text`; `next` receives the first line left
// unread and `lines` the number of lines read.
struct Read {
  // Left empty when read_case returns no case, as it does for a title that starts with a star.
  std::optional<CaseInput> input;
  long lines = 0;
  std::string next;
};

// The LineSource is named "mortavel.dat", so every error and stop message in these tests names
// that file. The line count is taken before next_line is called, so it covers only the lines
// read_case itself consumed. "<end>" stands in when no line is left.
Read read(InputKind kind, const std::string& text) {
  std::istringstream in(text);
  records::LineSource data(in, "mortavel.dat");
  Read r;
  r.input = read_case(kind, data);
  r.lines = data.line_number();
  r.next = data.next_line().value_or("<end>");
  return r;
}

// The header is title, nameout and structural file. The temperature lines are T and ETA. The
// solute lines are molecular weight, specific volume and density. nothing_asked gives NH 0, NS 0
// and 0 trials, so neither limit line is read.
const std::string header_lines = "Lysozyme test\nlysozyme  comment\nlys.pix\n";
const std::string temperature_lines = "293.\n0.0089\n";
const std::string solute_lines = "14300.\n0.73\n1.02\n";
const std::string nothing_asked = "      0\n      0\n      0\n";

// A voxel case in order: 3 header lines, NSIGMA and its two bounds, T and ETA, the 3 solute lines,
// 5 scattering lines (NH 3 so a largest h, NS 10 so a largest r, then trials), and IDIFF6.
TEST(ReadCase, EveryLineOfAVoxelCase) {
  const Read r = read(InputKind::Voxels,
                      header_lines + "5   NSIGMA\n2.0\n4.0\n" + temperature_lines + solute_lines +
                          "      3\n 1.0E7\n     10\n -1.0\n  20000\n1    IDIFF6\nNext case\n");
  ASSERT_TRUE(r.input);
  const CaseInput& c = *r.input;
  EXPECT_EQ(c.source, "mortavel.dat");
  // The title keeps 20 columns and nameout and filestruct keep 30, padded with blanks;
  // structure_path gives the file name without the trailing blanks.
  EXPECT_EQ(c.header.title, "Lysozyme test       ");
  EXPECT_EQ(c.header.nameout, "lysozyme  comment             ");
  EXPECT_EQ(c.header.filestruct, "lys.pix                       ");
  EXPECT_EQ(c.header.filestruct_line, 3);
  EXPECT_EQ(c.header.structure_path(), "lys.pix");
  ASSERT_TRUE(c.shell_sizes);
  EXPECT_EQ(c.shell_sizes->nsigma, 5);
  EXPECT_EQ(c.shell_sizes->nsigma_line, 4);
  EXPECT_EQ(c.shell_sizes->sigmamin, 2.0f);
  EXPECT_EQ(c.shell_sizes->sigmamin_line, 5);
  EXPECT_EQ(c.shell_sizes->sigmamax, 4.0f);
  EXPECT_FALSE(c.ends_at_shell_sizes);
  EXPECT_EQ(c.temperature.t, 293.0f);
  EXPECT_EQ(c.temperature.eta, 0.0089f);
  ASSERT_TRUE(c.solute);
  EXPECT_EQ(c.solute->mw, 14300.0f);
  EXPECT_EQ(c.solute->vbar, 0.73f);
  EXPECT_EQ(c.solute->rho, 1.02f);
  ASSERT_TRUE(c.non_hydrodynamic_properties);
  EXPECT_EQ(c.non_hydrodynamic_properties->nh, 3);
  EXPECT_EQ(c.non_hydrodynamic_properties->hmax_per_cm, 1.0e7f);
  EXPECT_EQ(c.non_hydrodynamic_properties->ns, 10);
  // A negative largest r is kept as read; the scattering tests below give it as the
  // longest-distance choice.
  EXPECT_EQ(c.non_hydrodynamic_properties->rmax_cm, -1.0f);
  EXPECT_EQ(c.non_hydrodynamic_properties->trials, 20000);
  EXPECT_EQ(c.idiff6, 1);
  // 3 + 3 + 2 + 3 + 5 + 1 = 17 lines, with "Next case" left for the next call.
  EXPECT_EQ(r.lines, 17);
  EXPECT_EQ(r.next, "Next case");
}

// A bead case skips the shell-size lines altogether: 3 header + 2 temperature + 3 solute + 3
// scattering + 1 IDIFF6 = 12 lines.
TEST(ReadCase, BeadFileCaseHasNoShellSizeLines) {
  const Read r = read(InputKind::Beads, header_lines + temperature_lines + solute_lines +
                                            nothing_asked + "0\nNext case\n");
  ASSERT_TRUE(r.input);
  EXPECT_FALSE(r.input->shell_sizes);
  EXPECT_EQ(r.input->temperature.t, 293.0f);
  ASSERT_TRUE(r.input->solute);
  EXPECT_EQ(r.input->solute->mw, 14300.0f);
  ASSERT_TRUE(r.input->non_hydrodynamic_properties);
  EXPECT_EQ(r.input->non_hydrodynamic_properties->trials, 0);
  EXPECT_EQ(r.input->idiff6, 0);
  EXPECT_EQ(r.lines, 12);
  EXPECT_EQ(r.next, "Next case");
}

// The atomic order is header, AER, NSIGMA, then as for voxels. Here that is 3 + 1 blank + 1 AER +
// 1 NSIGMA + 2 + 3 + 3 + 1 = 15, so the skipped blank line still counts as read. Solute values of
// -1 are kept as given.
TEST(ReadCase, AtomicCaseReadsTheRadiusAfterTheStructuralFile) {
  // Line 4, free format: a comment may follow the value; a blank line before
  // it is skipped.
  const Read r = read(InputKind::Atoms, header_lines + "\n2.9   AER, Angstroms\n-1\n" +
                                            temperature_lines + "-1.\n-1.\n1.0\n" +
                                            nothing_asked + "1\nNext case\n");
  ASSERT_TRUE(r.input);
  ASSERT_TRUE(r.input->aer);
  EXPECT_EQ(*r.input->aer, 2.9f);
  ASSERT_TRUE(r.input->shell_sizes);
  EXPECT_EQ(r.input->shell_sizes->nsigma, -1);
  EXPECT_EQ(r.input->solute->mw, -1.0f);
  EXPECT_EQ(r.lines, 15);
  EXPECT_EQ(r.next, "Next case");
  // A radius must be positive, and not beyond what a model may hold: the
  // error names the line.
  for (const char* bad : {"0.\n", "-2.9\n", "3.0E7\n"}) {
    SCOPED_TRACE(bad);
    try {
      read(InputKind::Atoms, header_lines + bad + "-1\n");
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find("mortavel.dat:4: AER"), std::string::npos) << e.what();
    }
  }
  // Other kinds have no radius line.
  EXPECT_FALSE(read(InputKind::Voxels, header_lines + "-1\n" + temperature_lines + solute_lines +
                                           nothing_asked + "1\n")
                   .input->aer);
}

// The shell and scattering lines vary while the rest is fixed. The total is 3 + shell lines + 2 +
// 3 + scattering lines + 1: NSIGMA -1 with no limits gives 13, one limit line gives 14, and both
// give 15.
TEST(ReadCase, LinesReadOnlyForSomeValues) {
  struct Row {
    const char* name;
    std::string shell, non_hydrodynamic_properties;
    // Counts every line of the case, including the header and IDIFF6.
    long lines;  // of the whole case
    int nsigma;
    Real sigmamin, sigmamax;
    int nh;
    Real hmax;
    int ns;
    Real rmax;
  };
  // Fields whose lines are not read are expected to stay 0, as for the bounds under NSIGMA -1 or
  // the h limit under any NH at or below 0.
  const Row rows[] = {
      {"NSIGMA -1 reads no bounds", "-1\n", nothing_asked, 13, -1, 0.0f, 0.0f, 0, 0.0f, 0, 0.0f},
      {"NSIGMA 2 reads both bounds", "2\n1.5\n3.5\n", nothing_asked, 15, 2, 1.5f, 3.5f, 0, 0.0f,
       0, 0.0f},
      {"NSIGMA 50, the capacity, reads both bounds", "50\n1.5\n3.5\n", nothing_asked, 15, 50,
       1.5f, 3.5f, 0, 0.0f, 0, 0.0f},
      {"NH -1 reads no h limit", "-1\n", "     -1\n      0\n      0\n", 13, -1, 0.0f, 0.0f, -1,
       0.0f, 0, 0.0f},
      {"NH -2 reads no h limit", "-1\n", "     -2\n      0\n      0\n", 13, -1, 0.0f, 0.0f, -2,
       0.0f, 0, 0.0f},
      {"NH 1 reads the h limit", "-1\n", "      1\n 5.0E7\n      0\n      0\n", 14, -1, 0.0f,
       0.0f, 1, 5.0e7f, 0, 0.0f},
      {"NS 4 reads the r limit", "-1\n", "      0\n      4\n -1.\n      0\n", 14, -1, 0.0f, 0.0f,
       0, 0.0f, 4, -1.0f},
      {"NS -3 reads no r limit", "-1\n", "      0\n     -3\n      0\n", 13, -1, 0.0f, 0.0f, 0,
       0.0f, -3, 0.0f},
      {"both limits", "-1\n", "      2\n 1.0E6\n      2\n 1.0E-6\n      0\n", 15, -1, 0.0f, 0.0f,
       2, 1.0e6f, 2, 1.0e-6f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Read r = read(InputKind::Voxels, header_lines + row.shell + temperature_lines +
                                               solute_lines + row.non_hydrodynamic_properties + "1\nNext case\n");
    ASSERT_TRUE(r.input);
    const CaseInput& c = *r.input;
    EXPECT_FALSE(c.ends_at_shell_sizes);
    EXPECT_EQ(c.shell_sizes->nsigma, row.nsigma);
    EXPECT_EQ(c.shell_sizes->sigmamin, row.sigmamin);
    EXPECT_EQ(c.shell_sizes->sigmamax, row.sigmamax);
    EXPECT_EQ(c.non_hydrodynamic_properties->nh, row.nh);
    EXPECT_EQ(c.non_hydrodynamic_properties->hmax_per_cm, row.hmax);
    EXPECT_EQ(c.non_hydrodynamic_properties->ns, row.ns);
    EXPECT_EQ(c.non_hydrodynamic_properties->rmax_cm, row.rmax);
    EXPECT_EQ(c.idiff6, 1);
    EXPECT_EQ(r.lines, row.lines);
    EXPECT_EQ(r.next, "Next case");
  }
}

// IDIFF6 is read free format: text after the number is ignored, a comma ends the value, and a
// blank line before it is skipped.
TEST(ReadCase, Idiff6IsFreeFormat) {
  struct Row {
    const char* name;
    const char* line;
    int idiff6;
  };
  const Row rows[] = {
      {"one, with a comment", "1   (write the 6x6 report)\n", 1},
      {"zero", "0\n", 0},
      {"after a blank line, with a comma", "\n  2, comment\n", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Read r = read(InputKind::Voxels, header_lines + "-1\n" + temperature_lines +
                                               solute_lines + nothing_asked + row.line +
                                               "Next case\n");
    ASSERT_TRUE(r.input);
    EXPECT_EQ(r.input->idiff6, row.idiff6);
    EXPECT_EQ(r.next, "Next case");
  }
}

// These NSIGMA values and bounds end the run right after the shell-size lines. In each row the
// solute and scattering parts stay empty and next shows the first line left unread. For NSIGMA 51
// the bounds are not read, so "1." is next. In the last row the blank line is skipped and 4.0 and
// 2.0 are read as the bounds.
TEST(ReadCase, StopsAfterShellSizesThatEndTheRun) {
  struct Row {
    const char* name;
    std::string lines;  // the shell-size lines and what follows them
    std::string next;   // the first line left unread
  };
  const Row rows[] = {
      {"NSIGMA 1", "1\n293.\n", "293."},
      {"NSIGMA 0", "0\n293.\n", "293."},
      {"NSIGMA -2", "-2\n293.\n", "293."},
      {"NSIGMA above 50 reads no bounds", "51\n1.\n2.\n", "1."},
      {"SIGMAMIN zero", "3\n0.\n2.\n293.\n", "293."},
      {"SIGMAMIN above SIGMAMAX", "3\n\n4.0\n2.0\n293.\n", "293."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Read r = read(InputKind::Voxels, header_lines + row.lines);
    ASSERT_TRUE(r.input);
    EXPECT_TRUE(r.input->ends_at_shell_sizes);
    EXPECT_FALSE(r.input->shell_sizes->is_usable());
    EXPECT_FALSE(r.input->solute);
    EXPECT_FALSE(r.input->non_hydrodynamic_properties);
    EXPECT_EQ(r.next, row.next);
  }
}

// The rows accept NSIGMA -1 with zero bounds, or 2 to 50 shells with bounds in order, equal bounds
// included. They refuse 1 shell, 51 shells, a negative SIGMAMIN and reversed bounds; the reader
// test above also refuses a zero SIGMAMIN.
TEST(ReadCase, UsableShellSizes) {
  struct Row {
    const char* name;
    int nsigma;
    Real sigmamin, sigmamax;
    bool usable;
  };
  const Row rows[] = {
      {"automatic", -1, 0.0f, 0.0f, true},
      {"two shells", 2, 1.0f, 2.0f, true},
      {"equal bounds", 3, 1.5f, 1.5f, true},
      {"fifty shells", 50, 1.0f, 2.0f, true},
      {"fifty-one shells", 51, 1.0f, 2.0f, false},
      {"one shell", 1, 1.0f, 2.0f, false},
      {"negative SIGMAMIN", 2, -1.0f, 2.0f, false},
      {"bounds out of order", 2, 2.5f, 2.0f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ShellSizeInput s;
    s.nsigma = row.nsigma;
    s.sigmamin = row.sigmamin;
    s.sigmamax = row.sigmamax;
    EXPECT_EQ(s.is_usable(), row.usable);
  }
}

// Each row puts the bad line at a known number. voxel_head is 4 lines, so its temperature is on 5.
// A bead temperature is on 4. The molecular weight is on 7, NH on 10 and IDIFF6 on 13. A missing
// line is reported at the number it would have had, 13 for IDIFF6 and 2 after a lone title.
TEST(ReadCase, ReadErrorsNameFileAndLine) {
  struct Row {
    const char* name;
    InputKind kind;
    std::string text;
    long line;
    const char* message;  // a fragment of what()
  };
  const std::string voxel_head = header_lines + "-1\n";
  const Row rows[] = {
      {"letter in the temperature field", InputKind::Voxels, voxel_head + "29x.\n0.01\n", 5,
       "expected a real number"},
      {"letter in the bead-file temperature", InputKind::Beads, header_lines + "29x.\n0.01\n", 4,
       "expected a real number"},
      {"NSIGMA not an integer", InputKind::Voxels, header_lines + "two\n", 4, "NSIGMA"},
      {"molecular weight not a number", InputKind::Voxels,
       voxel_head + temperature_lines + "heavy\n", 7, "molecular weight"},
      {"NH not an integer", InputKind::Voxels,
       voxel_head + temperature_lines + solute_lines + "    abc\n", 10, "expected an integer"},
      {"IDIFF6 not an integer", InputKind::Voxels,
       voxel_head + temperature_lines + solute_lines + nothing_asked + "yes\n", 13, "IDIFF6"},
      {"IDIFF6 missing", InputKind::Voxels,
       voxel_head + temperature_lines + solute_lines + nothing_asked, 13,
       "unexpected end of file"},
      {"case cut after the title", InputKind::Voxels, "Lonely title\n", 2,
       "unexpected end of file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      read(row.kind, row.text);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_EQ(e.source(), "mortavel.dat");
      EXPECT_EQ(e.line(), row.line);
      const std::string what = e.what();
      // Every read error begins with "file:line:", for example "mortavel.dat:13:".
      EXPECT_EQ(what.rfind("mortavel.dat:" + std::to_string(row.line) + ":", 0), 0u) << what;
      EXPECT_NE(what.find(row.message), std::string::npos) << what;
    }
  }
}

// Lines 13-16 checked when they are read, before any model is built: a count
// above what P(h) or p(r) holds stops the run with the program's message and
// the line; a negative largest h or a largest r of 0 is a read error.
TEST(ReadCase, ScatteringLinesCheckedWhenRead) {
  const std::string head = header_lines + "-1\n" + temperature_lines + solute_lines;
  // A row expects either a run stop, with its console text in stop, or a read error, with its
  // fragment in error; the other field is left empty.
  struct Row { const char* name; std::string lines; std::string stop; long line; const char* error; };
  const Row rows[] = {
      {"501 h values", "    501\n", " ***ERROR NH=         501  GREATER THAN NHMAX=         500\n",
       10, ""},
      {"1001 r values", "      0\n   1001\n",
       " ***ERROR NS=        1001  GREATER THAN NSMAX=        1000\n", 11, ""},
      {"negative largest h", "      3\n-5.0E7\n", "", 11,
       "the largest h of P(h): expected a number of cm-1 that is not negative, found -5e+07"},
      {"largest h beyond single precision", "      3\n 1.0E39\n", "", 11,
       "expected a real number in single-precision range, found \"1.0E39\""},
      {"largest r of zero", "      0\n      4\n   0.0\n", "", 12,
       "the largest r of p(r): expected a positive number of cm, at most 1 (or a negative one "
       "for the longest distance of the model), found 0"},
      {"blank largest r reads as zero", "      0\n      4\n\n", "", 12, "found 0"},
      {"largest r beyond a centimetre", "      0\n      4\n   2.0\n", "", 12, "found 2"},
  };
  // A RunStop writes its message and then the file and line, with the number right-aligned in six
  // columns after "line": "line    10".
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Captured o;
    try {
      read(InputKind::Voxels, head + r.lines + "      0\n1\n");
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& e) {
      e.write(o.out);
      EXPECT_EQ(o.console.str(), r.stop + "    mortavel.dat, line    " + std::to_string(r.line) + "\n");
    } catch (const records::InputError& e) {
      // A read error is valid only for rows that expect no stop.
      EXPECT_TRUE(r.stop.empty());
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("mortavel.dat:" + std::to_string(r.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(r.error), std::string::npos) << what;
    }
  }
  // What the format defines stays: 500 and 1000 values, NH other than -1
  // and -2 below 0 for no P(h), a negative largest r for the longest
  // distance, a largest h of 0.
  const Read kept = read(InputKind::Voxels, head + "    500\n    0.0\n   1000\n -1.0\n      0\n1\n");
  ASSERT_TRUE(kept.input);
  EXPECT_EQ(kept.input->non_hydrodynamic_properties->nh, 500);
  EXPECT_EQ(kept.input->non_hydrodynamic_properties->ns, 1000);
  EXPECT_EQ(kept.input->non_hydrodynamic_properties->rmax_cm, -1.0f);
  // NH -7 reads no h limit, just like -1 and -2, so the next two lines are NS 0 and 0 trials.
  const Read none = read(InputKind::Voxels, head + "     -7\n      0\n      0\n1\n");
  ASSERT_TRUE(none.input);
  EXPECT_EQ(none.input->non_hydrodynamic_properties->nh, -7);
}

// A star in the first column of the title ends the run: no case is returned, only the title line
// is consumed, and the following line stays unread.
TEST(ReadCase, StarTitleEndsTheRunWithoutReadingMore) {
  for (const char* title : {"*", "*** end of cases", "*Lysozyme"}) {
    SCOPED_TRACE(title);
    const Read r = read(InputKind::Voxels, std::string(title) + "\nnot read\n");
    EXPECT_FALSE(r.input);
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.next, "not read");
  }
  // A star later in the title is part of it.
  const Read later = read(InputKind::Beads, " *starred\nname\nfile\n" + temperature_lines +
                                                solute_lines + nothing_asked + "0\n");
  ASSERT_TRUE(later.input);
  // The title keeps its leading blank and star and is padded to 20 columns.
  EXPECT_EQ(later.input->header.title, " *starred           ");
}

// Lines 4a-4f of a map case come between the structural file and NSIGMA;
// the grid size only for a text grid; an unknown type ends the reading.
TEST(ReadCase, MapLinesBeforeTheShellSizes) {
  const std::string rest = "2\n1.0\n2.0\n" + temperature_lines + solute_lines + nothing_asked + "1\nNext case\n";
  struct Row { const char* name; std::string map_lines; int type; bool has_grid; long nsigma_line; const char* next; };
  // Type 4 is the text grid and adds the three size lines. Type 9 stops reading after ITYPEMIC
  // with the map kept and no shell sizes, leaving "2" unread.
  const Row rows[] = {
      {"MRC", "0.25  THRESOLD\n1.5  SPACING\n3  ITYPEMIC\n", 3, false, 7, "Next case"},
      {"text grid", "0.25\n1.5\n4\n12  NROWS\n20  NCOLUMNS\n7  NSLICES\n", 4, true, 10, "Next case"},
      {"unknown type", "0.25\n1.5\n9\n", 9, false, 0, "2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Read got = read(InputKind::Map, header_lines + r.map_lines + rest);
    ASSERT_TRUE(got.input);
    const CaseInput& c = *got.input;
    ASSERT_TRUE(c.map);
    EXPECT_EQ(c.map->thresold, 0.25f);
    EXPECT_EQ(c.map->spacing, 1.5f);
    EXPECT_EQ(c.map->itypemic, r.type);
    EXPECT_EQ(c.map->text_grid.has_value(), r.has_grid);
    if (r.has_grid) {
      EXPECT_EQ(c.map->text_grid->nrows, 12);
      EXPECT_EQ(c.map->text_grid->ncolumns, 20);
      EXPECT_EQ(c.map->text_grid->nslices, 7);
    }
    if (r.nsigma_line > 0) {
      ASSERT_TRUE(c.shell_sizes);
      EXPECT_EQ(c.shell_sizes->nsigma_line, r.nsigma_line);
    } else {
      EXPECT_FALSE(c.shell_sizes);
    }
    EXPECT_EQ(got.next, r.next);
  }
}

TEST(ReadCase, MapSpacingAndGridSizesMustBePositive) {
  struct Row { const char* name; std::string map_lines; const char* fragment; };
  const Row rows[] = {
      {"zero spacing", "0.25\n0.\n3\n", "mortavel.dat:5: SPACING"},
      {"negative spacing", "0.25\n-1.5\n3\n", "mortavel.dat:5: SPACING"},
      {"no columns", "0.25\n1.5\n4\n12\n0\n7\n", "mortavel.dat:8: NCOLUMNS"},
      {"spacing beyond a million Angstroms", "0.25\n1.0E30\n3\n",
       "mortavel.dat:5: SPACING, the grid spacing of the map: expected a positive number of "
       "Angstroms, at most 1e+06, found 1e+30"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      read(InputKind::Map, header_lines + r.map_lines + "2\n1.0\n2.0\n");
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
  }
}

// A text grid larger than the converter holds stops the run as soon as its
// size is read, with the program's message and the line of the value.
TEST(ReadCase, TextGridSizeAboveTheDimensionStopsWhenRead) {
  struct Row { const char* name; std::string sizes; const char* message; long line; };
  const Row rows[] = {
      {"rows", "1001\n20\n7\n", " NUMBER OF ROWS GREATER THAN DIMENSION        1001        1000\n", 7},
      {"columns", "12\n5000\n7\n", " NUMBER OF COLUMNS GREATER THAN DIMENSION        5000        1000\n", 8},
      {"slices", "12\n20\n1001\n", " NUMBER OF SLICES GREATER THAN DIMENSION        1001        1000\n", 9},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Captured o;
    try {
      read(InputKind::Map, header_lines + "0.25\n1.5\n4\n" + r.sizes + "2\n1.0\n2.0\n");
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& e) {
      e.write(o.out);
      EXPECT_EQ(o.console.str(), r.message + ("    mortavel.dat, line     " + std::to_string(r.line) + "\n"));
    }
  }
  // Sizes of exactly 1000 are accepted, and the case reads through to IDIFF6.
  const Read edge = read(InputKind::Map, header_lines + "0.25\n1.5\n4\n1000\n1000\n1000\n2\n1.0\n2.0\n" +
                                             temperature_lines + solute_lines + nothing_asked + "1\n");
  ASSERT_TRUE(edge.input);
  EXPECT_EQ(edge.input->map->text_grid->nslices, 1000);
}

// The output base is nameout up to its first blank. A leading blank gives an empty base, so the
// name is just ".res". Names are cut to 30 characters: 28 characters leave room for only ".r", and
// 30 leave none.
TEST(OutputNames, FromNameoutUpToItsFirstBlank) {
  struct Row { const char* name; std::string nameout; std::string res; };
  const Row rows[] = {
      {"word, blanks, word", "lysozyme  second", "lysozyme.res"},
      {"leading blank", " lysozyme", ".res"},
      {"28 characters", std::string(28, 'a'), std::string(28, 'a') + ".r"},
      {"30 characters", std::string(30, 'b'), std::string(30, 'b')},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string nameout = r.nameout;
    // CaseNames is given a 30-column field, as read_case keeps nameout.
    nameout.resize(30, ' ');
    const CaseNames names(nameout);
    EXPECT_EQ(names.res(), r.res);
    const std::string field = names.field(".res");
    // field returns the name padded with blanks to 30 columns.
    EXPECT_EQ(field.size(), 30u);
    EXPECT_EQ(trimmed(field), r.res);
  }
  const CaseNames names("lysozyme  comment             ");
  EXPECT_EQ(names.base(), "lysozyme");
  EXPECT_EQ(names.log(), "lysozyme.log");
  EXPECT_EQ(names.sol(), "lysozyme.sol");
  EXPECT_EQ(names.ext(), "lysozyme.ext");
}

// The conditions of a bead-file case whose temperature line is `t_line` and
// viscosity line -1., with the solute lines given.
SolutionConditions conditions(const std::string& t_line, const std::string& solute) {
  // The viscosity line is -1., so every row here gets the default viscosity, marked as assumed.
  const Read r = read(InputKind::Beads, header_lines + t_line + "\n-1.\n" + solute +
                                            nothing_asked + "0\n");
  EXPECT_TRUE(r.input);
  // Returns default-constructed conditions when no case was read; the EXPECT_TRUE above has
  // already recorded the failure.
  return r.input ? solution_conditions(*r.input) : SolutionConditions{};
}

// T is read in fixed columns. A value without a point has four implied decimals, so "293" becomes
// 0.0293. A comma ends the field. Only "-1." selects 293 K and sets t_assumed.
TEST(SolutionConditions, TemperatureInFixedColumnsAndDefaults) {
  struct Row { const char* name; const char* t_line; float t; bool assumed; };
  const Row rows[] = {
      {"20 with a point", "20.", 20.0f, false},
      {"293 without a point has four implied decimals", "293", 0.0293f, false},
      {"293 with a point", "293.", 293.0f, false},
      {"comma ends the field before the comment", "293.,room temperature", 293.0f, false},
      {"-1 with a point selects 293 K", "-1.", 293.0f, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const SolutionConditions c = conditions(r.t_line, solute_lines);
    EXPECT_FLOAT_EQ(c.t, r.t);
    EXPECT_EQ(c.t_assumed, r.assumed);
    EXPECT_FLOAT_EQ(c.eta, 0.01f);
    EXPECT_TRUE(c.eta_assumed);
  }
}

// A temperature or viscosity that is not positive would give negative or
// infinite coefficients that pass for results: refused on its line, except
// -1 exactly, the default. The implied decimals still apply: -1 without a
// point is -0.0001 (shown as -1e-04), not the default.
TEST(ReadCase, TemperatureAndViscosityPositiveOrTheDefault) {
  struct Row { const char* name; std::string lines; long line; const char* message; };
  // A blank line reads as 0. 1.0E-46 underflows single precision to 0 and is refused as a zero
  // viscosity, while 1.0E39 is refused as beyond the range.
  const Row rows[] = {
      {"-1 without a point is not the default", "-1\n-1.\n", 4,
       "T, the temperature: expected a positive number of kelvins, or -1. for 293 K; found -1e-04"},
      {"blank temperature line reads as zero", "\n-1.\n", 4, "T, the temperature: expected"},
      {"negative temperature", "-20.\n-1.\n", 4, "found -20"},
      {"zero viscosity", "293.\n0.\n", 5,
       "ETA, the solvent viscosity: expected a positive number of poises, or -1. for 0.01 poise; "
       "found 0"},
      {"negative viscosity", "293.\n-0.01\n", 5, "found -0.01"},
      {"viscosity that single precision cannot hold", "293.\n1.0E39\n", 5,
       "columns 1-8 (the solvent viscosity ETA in poise (-1. for 0.01)): expected a real number "
       "in single-precision range, found \"1.0E39\""},
      {"viscosity too small for single precision", "293.\n1.0E-46\n", 5, "found 0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (InputKind kind : {InputKind::Beads, InputKind::Nmr}) {
      // The NMR case has its AER and NSIGMA lines first: two more lines.
      const std::string head = kind == InputKind::Nmr ? header_lines + "2.9\n-1\n" : header_lines;
      const long line = kind == InputKind::Nmr ? r.line + 2 : r.line;
      try {
        read(kind, head + r.lines + solute_lines + nothing_asked + "0\n");
        ADD_FAILURE() << "no error";
      } catch (const records::InputError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("mortavel.dat:" + std::to_string(line) + ": ", 0), 0u) << what;
        EXPECT_NE(what.find(r.message), std::string::npos) << what;
      }
    }
  }
}

// A density that is zero or negative is replaced by 1.0 and marked assumed. A zero molecular
// weight is kept. Buoyancy is 1 - vbar * rho, for example 1 - 0.73 * 1.02 = 0.2554.
TEST(SolutionConditions, SoluteAndDensityDefault) {
  struct Row {
    const char* name;
    std::string lines;
    float mw, vbar, rho;
    bool rho_assumed;
  };
  const Row rows[] = {
      {"all given", "14300.\n0.73\n1.0\n", 14300.0f, 0.73f, 1.0f, false},
      {"zero density is replaced", "14300.\n0.73\n0.\n", 14300.0f, 0.73f, 1.0f, true},
      {"negative density is replaced", "0.\n0.73\n-2\n", 0.0f, 0.73f, 1.0f, true},
      {"blank lines and comments", "\n14300.  ! M\n\n0.73, v-bar\n1.02\n", 14300.0f, 0.73f,
       1.02f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const SolutionConditions c = conditions("293.", r.lines);
    EXPECT_EQ(c.mw, r.mw);
    EXPECT_EQ(c.vbar, r.vbar);
    EXPECT_FLOAT_EQ(c.rho, r.rho);
    EXPECT_EQ(c.rho_assumed, r.rho_assumed);
    // Buoyancy is checked against the density in use, not as read: 1.0 for the replaced rows.
    EXPECT_FLOAT_EQ(c.buoyancy(), 1.0f - r.vbar * r.rho);
    EXPECT_FALSE(c.mw_computed);
    EXPECT_FALSE(c.vbar_computed);
  }
}

// The console gets the values as read, "-1." included. The res output gets the values in use,
// 293.0 K for -1. The log gets both, as read first.
TEST(InputEcho, TemperatureAsReadThenAsUsed) {
  const Read r = read(InputKind::Beads, header_lines + "-1.\n0.0089\n" + solute_lines +
                                            nothing_asked + "0\n");
  ASSERT_TRUE(r.input);
  Captured run;
  write_temperature(r.input->temperature, solution_conditions(*r.input), run.out);
  const std::string as_read =
      "\n Physical constants from data file:\n T=  -1.K      eta=  0.00890 poise\n";
  const std::string used =
      "\n                           Temperature:  293.0 K\n"
      "                     Solvent viscosity:  0.00890 poise\n";
  EXPECT_EQ(run.console.str(), as_read);
  EXPECT_EQ(run.log.str(), as_read + used);
  EXPECT_EQ(run.res.str(), used);
}

// The console echoes the values as read, so a replaced density still shows 0.000 or -2.000. When
// the molecular weight is zero, only the density in use goes to res, and the console gets that
// line too.
TEST(InputEcho, SoluteAsReadThenTheValuesInUse) {
  struct Row {
    const char* name;
    const char* lines;
    const char* console;  // the values as read; the density line too when M or v-bar is missing
    const char* res;
  };
  const Row rows[] = {
      {"all given", "14300.\n0.73\n1.0\n",
       " Other physical constants from data file:\n"
       " Molecular weight=  14300.     \n"
       " Specific volume= 0.730 Solution density= 1.000\n\n",
       "                      Molecular weight:  1.430E+04 Da\n"
       "             Specific volume of solute:  0.730 cm3/g\n"
       "                      Solution Density:  1.000 g/cm3\n\n"},
      {"zero density is replaced, echoed as read", "14300.\n0.73\n0.\n",
       " Other physical constants from data file:\n"
       " Molecular weight=  14300.     \n"
       " Specific volume= 0.730 Solution density= 0.000\n\n",
       "                      Molecular weight:  1.430E+04 Da\n"
       "             Specific volume of solute:  0.730 cm3/g\n"
       "                      Solution Density:  1.000 g/cm3\n\n"},
      {"zero molecular weight", "0.\n0.73\n-2\n",
       " Other physical constants from data file:\n"
       " Molecular weight=      0.     \n"
       " Specific volume= 0.730 Solution density=-2.000\n\n"
       "                      Solution Density:  1.000 g/cm3\n\n",
       "                      Solution Density:  1.000 g/cm3\n\n"},
      {"blank lines and comments", "\n14300.  ! M\n\n0.73, v-bar\n1.02\n",
       " Other physical constants from data file:\n"
       " Molecular weight=  14300.     \n"
       " Specific volume= 0.730 Solution density= 1.020\n\n",
       "                      Molecular weight:  1.430E+04 Da\n"
       "             Specific volume of solute:  0.730 cm3/g\n"
       "                      Solution Density:  1.020 g/cm3\n\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Read r = read(InputKind::Beads, header_lines + temperature_lines + row.lines +
                                              nothing_asked + "0\n");
    ASSERT_TRUE(r.input);
    ASSERT_TRUE(r.input->solute);
    Captured run;
    write_solute(*r.input->solute, solution_conditions(*r.input), run.out);
    EXPECT_EQ(run.console.str(), row.console);
    EXPECT_EQ(run.res.str(), row.res);
  }
}

// Public mode prints the title and file lines. Internal mode inserts the volume-correction flags,
// preceded by the extrapolation order for a shell kind but not for a bead file. Advanced mode
// inserts its mode line instead. Nothing goes to res.
TEST(InputEcho, CaseOpeningByWorkingMode) {
  const std::string title = "\n\n Case: Lysozyme test       \n";
  const std::string files =
      " Input file: lys.pix                       \n"
      " Main results file: lysozyme.res                  \n";
  const std::string flags = " Flags for volume correction IVOLG,IVOLR,IVOLV:\n    1 0 1\n";
  struct Row {
    const char* name;
    InputKind kind;
    bool internal, advanced;
    std::string text;
  };
  const Row rows[] = {
      {"public", InputKind::Voxels, false, false, title + files},
      {"internal, shells", InputKind::Voxels, true, false,
       title + " Order for shell-model for extrapolations:  2\n" + flags + files},
      {"internal, bead file: no extrapolation order", InputKind::Beads, true, false,
       title + flags + files},
      {"advanced", InputKind::Voxels, false, true,
       title + " Vanto Mode: 34   Type of HI:  9   Mode Adv.(1)/Simple(0):  1\n" + files},
  };
  // NSIGMA 1 ends the case after the shell-size line, but the header alone is all that the opening
  // uses.
  const Read r = read(InputKind::Voxels, header_lines + "1\n");
  ASSERT_TRUE(r.input);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Settings s;
    s.kind = row.kind;
    s.inter = Interaction::FreeDraining;
    s.internal = row.internal;
    s.advanced = row.advanced;
    // ivolr is left unset; the expected flags line shows it as 0 between ivolg and ivolv.
    s.order = 2;
    s.ivolg = 1;
    s.ivolv = 1;
    Captured run;
    write_case_opening(s, kind_report(input_kind(s.kind)), r.input->header, CaseNames(r.input->header.nameout), run.out);
    EXPECT_EQ(run.console.str(), row.text);
    EXPECT_EQ(run.log.str(), row.text);
    EXPECT_EQ(run.res.str(), "");
  }
}

}  // namespace
}  // namespace mortavel

namespace mortavel {
namespace {

// An NMR case: AER, NSIGMA -1, T, ETA, then IFLAG, the X nucleus and the fields.
const std::string nmr_head = "Ubiquitin NMR\nubq\n1ubq.pdb\n2.9\n-1\n298.15\n0.0089\n";

TEST(ReadCase, NmrLinesAfterTheTemperature) {
  const Read r = read(InputKind::Nmr, nmr_head + "1\n-2.71\n1.02\n-160.\n2\n11.74\n14.09\nnext\n");
  ASSERT_TRUE(r.input && r.input->nmr);
  const NmrInput& n = *r.input->nmr;
  EXPECT_EQ(n.iflag, 1);
  EXPECT_FLOAT_EQ(n.gamma_x, -2.71f);
  EXPECT_FLOAT_EQ(n.distance, 1.02f);
  EXPECT_FLOAT_EQ(n.shielding, -160.0f);
  ASSERT_EQ(n.fields_t.size(), 2u);
  EXPECT_FLOAT_EQ(n.fields_t[1], 14.09f);
  EXPECT_FALSE(r.input->solute);
  EXPECT_EQ(r.input->idiff6, 1);
  EXPECT_EQ(r.next, "next");
}

// IFLAG 9 adds a line for the dipole file right after IFLAG. The whole line is kept, comment
// included, and NF 0 reads no fields.
TEST(ReadCase, NmrUserDipoleFileOnlyForIflagNine) {
  const Read r = read(InputKind::Nmr, nmr_head + "9 user\ndipoles.txt   comment\n-2.71\n1.02\n-160.\n0\nnext\n");
  ASSERT_TRUE(r.input && r.input->nmr);
  EXPECT_EQ(r.input->nmr->iflag, 9);
  EXPECT_EQ(r.input->nmr->dipole_path(), "dipoles.txt   comment");
  EXPECT_TRUE(r.input->nmr->fields_t.empty());
  EXPECT_EQ(r.next, "next");
}

TEST(ReadCase, NmrLineErrorsNameFileAndLine) {
  struct Row { const char* name; std::string tail; long line; const char* message; };
  const Row rows[] = {
      {"IFLAG wider than its column", "10\n", 8, "the value \"10\" runs past column 1"},
      {"NF wider than its column", "1\n-2.71\n1.02\n-160.\n12\n", 12, "runs past column 1"},
      {"NF above 8", "1\n-2.71\n1.02\n-160.\n9\n", 12, "ERROR** Number of values of magnetic field exceeds 8"},
      {"field of zero", "1\n-2.71\n1.02\n-160.\n2\n11.74\n0.\n", 14, "a magnetic field: expected a non-zero"},
      {"gamma of zero", "1\n0.\n", 9, "gyromagnetic ratio of X"},
      {"distance not positive", "1\n-2.71\n-1.02\n", 10, "X-H distance"},
      {"fields missing", "1\n-2.71\n1.02\n-160.\n2\n11.74\n", 14, "unexpected end of file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      read(InputKind::Nmr, nmr_head + row.tail);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("mortavel.dat:" + std::to_string(row.line) + ":", 0), 0u) << what;
      EXPECT_NE(what.find(row.message), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace mortavel
