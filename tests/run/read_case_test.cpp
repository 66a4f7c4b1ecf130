// The case header, temperature and constants lines: names, defaults, echoes.
#include "run/read_case.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "records/input_error.hpp"
#include "support/scratch_dir.hpp"
#include "support/captured_outputs.hpp"

namespace mortavel {
namespace {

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
    nameout.resize(30, ' ');
    const std::string name = output_name(nameout, ".res");
    EXPECT_EQ(name.size(), 30u);
    EXPECT_EQ(CaseSettings::trimmed(name), r.res);
  }
}

using testing::Captured;

TEST(Tempvisc, FixedColumnsAndDefaults) {
  struct Row { const char* name; const char* t_line; float t; bool assumed; };
  const Row rows[] = {
      {"20 with a point", "20.", 20.0f, false},
      {"293 without a point has four implied decimals", "293", 0.0293f, false},
      {"293 with a point", "293.", 293.0f, false},
      {"comma ends the field before the comment", "293.,room temperature", 293.0f, false},
      {"-1 without a point is not the default", "-1", -0.0001f, false},
      {"-1 with a point selects 293 K", "-1.", 293.0f, true},
      {"blank line reads as zero", "", 0.0f, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::istringstream in(std::string(r.t_line) + "\n-1.\n");
    records::LineSource data(in, "mortavel.dat");
    CaseSettings c;
    Captured run;
    tempvisc(data, c, run.out);
    EXPECT_FLOAT_EQ(c.t, r.t);
    EXPECT_EQ(c.t_assumed, r.assumed);
    EXPECT_FLOAT_EQ(c.eta, 0.01f);
    EXPECT_TRUE(c.eta_assumed);
  }
}

TEST(Tempvisc, EchoesAsReadAndWritesTheValuesInUse) {
  std::istringstream in("-1.\n0.0089\n");
  records::LineSource data(in, "mortavel.dat");
  CaseSettings c;
  Captured run;
  tempvisc(data, c, run.out);
  EXPECT_EQ(run.console.str(),
            "\n Physical constants from data file:\n T=  -1.K      eta=  0.00890 poise\n");
  EXPECT_EQ(run.res.str(),
            "\n                           Temperature:  293.0 K\n"
            "                     Solvent viscosity:  0.00890 poise\n");
}

TEST(Tempvisc, LetterInTheFieldNamesFileAndLine) {
  std::istringstream in("29x.\n0.01\n");
  records::LineSource data(in, "mortavel.dat");
  CaseSettings c;
  Captured run;
  try {
    tempvisc(data, c, run.out);
    FAIL() << "no error";
  } catch (const records::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("mortavel.dat:1:"), std::string::npos) << e.what();
  }
}

TEST(Mvbarrho, DensityDefaultAndTheLinesItWrites) {
  struct Row {
    const char* name;
    const char* lines;
    bool full;
    bool rho_assumed;
    float rho;
    const char* console;  // the values as read; the density line too when M or v-bar is missing
  };
  const Row rows[] = {
      {"all given", "14300.\n0.73\n1.0\n", true, false, 1.0f,
       " Other physical constants from data file:\n"
       " Molecular weight=  14300.     \n"
       " Specific volume= 0.730 Solution density= 1.000\n\n"},
      {"zero density is replaced, echoed as read", "14300.\n0.73\n0.\n", true, true, 1.0f,
       " Other physical constants from data file:\n"
       " Molecular weight=  14300.     \n"
       " Specific volume= 0.730 Solution density= 0.000\n\n"},
      {"zero molecular weight", "0.\n0.73\n-2\n", false, true, 1.0f,
       " Other physical constants from data file:\n"
       " Molecular weight=      0.     \n"
       " Specific volume= 0.730 Solution density=-2.000\n\n"
       "                      Solution Density:  1.000 g/cm3\n\n"},
      {"blank lines and comments", "\n14300.  ! M\n\n0.73, v-bar\n1.02\n", true, false, 1.02f,
       " Other physical constants from data file:\n"
       " Molecular weight=  14300.     \n"
       " Specific volume= 0.730 Solution density= 1.020\n\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::istringstream in(r.lines);
    records::LineSource data(in, "mortavel.dat");
    CaseSettings c;
    Captured run;
    mvbarrho(data, c, run.out);
    EXPECT_EQ(c.rho_assumed, r.rho_assumed);
    EXPECT_FLOAT_EQ(c.rho, r.rho);
    const bool has_mw = run.res.str().find("Molecular weight:") != std::string::npos;
    EXPECT_EQ(has_mw, r.full);
    EXPECT_NE(run.res.str().find("                      Solution Density:"), std::string::npos);
    EXPECT_EQ(run.console.str(), r.console);
  }
}

TEST(Readcase, OpensTheResultsFileAndEchoes) {
  testing::ScratchDir dir;
  std::istringstream in("Lysozyme test\nlysozyme  comment\nlys.pix\n");
  records::LineSource data(in, "mortavel.dat");
  Settings s;
  CaseSettings c;
  CaseFiles files;
  std::ostringstream console;
  records::Outputs out{&console, nullptr, nullptr};
  ASSERT_TRUE(readcase(s, data, c, files, out));
  EXPECT_EQ(c.title, "Lysozyme test       ");
  EXPECT_EQ(CaseSettings::trimmed(c.filestruct), "lys.pix");
  EXPECT_EQ(console.str(),
            "\n\n Case: Lysozyme test       \n"
            " Input file: lys.pix                       \n"
            " Main results file: lysozyme.res                  \n");
  EXPECT_TRUE(std::filesystem::exists("lysozyme.res"));
  EXPECT_FALSE(std::filesystem::exists("lysozyme.log"));  // public mode
}

TEST(Readcase, StarLineEndsTheRunWithoutReadingMore) {
  std::istringstream in("*\n");
  records::LineSource data(in, "mortavel.dat");
  Settings s;
  CaseSettings c;
  CaseFiles files;
  records::Outputs out;
  EXPECT_FALSE(readcase(s, data, c, files, out));
}

}  // namespace
}  // namespace mortavel
