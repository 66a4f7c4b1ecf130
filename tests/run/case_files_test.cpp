// The names a case writes under and the rules on them: which base names are
// refused and why, which outputs fall on an input of the run (by any
// spelling of its name), and which collide with an earlier case's outputs.
// Then the owner of an admitted case's files: only listed names, nothing in
// place before the case ends well, and what a failed case leaves.
#include "run/case_files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/case_names.hpp"
#include "records/run_stop.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::write_file;

Settings settings_for(InputKind kind, bool internal = false, bool plots = false) {
  Settings s;
  s.kind = kind;
  s.internal = internal;
  s.plots = plots;
  return s;
}

CaseInput case_named(const std::string& nameout, const std::string& filestruct = "beads.txt",
                     long first_line = 1) {
  CaseInput c;
  c.source = "vanto.dat";
  c.header.nameout = nameout;
  c.header.nameout.resize(30, ' ');
  c.header.filestruct = filestruct;
  c.header.filestruct.resize(30, ' ');
  c.header.nameout_line = first_line + 1;
  c.header.filestruct_line = first_line + 2;
  return c;
}

TEST(BaseName, FaultsAndTheRoomTheExtensionsNeed) {
  struct Row {
    const char* name;
    std::string base;
    Settings settings;
    const char* fault;  // a fragment of the reason, or null when the name is fine
  };
  const std::string a25(25, 'a'), a26(26, 'a'), a21(21, 'a'), a22(22, 'a');
  const Row rows[] = {
      {"a plain name", "lysozyme", settings_for(InputKind::Beads), nullptr},
      {"a name in a folder that exists", "out/lysozyme", settings_for(InputKind::Beads), nullptr},
      {"blank", "", settings_for(InputKind::Beads), "is blank"},
      {"a tab", "a\tb", settings_for(InputKind::Beads), "(0x09 in column 2)"},
      {"a byte of UTF-8", "prote\xc3\xadna", settings_for(InputKind::Beads), "(0xC3 in column 6)"},
      {"absolute", "/tmp/x", settings_for(InputKind::Beads), "is an absolute path"},
      {"up one folder", "../x", settings_for(InputKind::Beads), "has a \"..\" component"},
      {"up and down again", "out/../x", settings_for(InputKind::Beads), "has a \"..\" component"},
      {"a folder", "out/", settings_for(InputKind::Beads), "names a folder"},
      {"the working folder", ".", settings_for(InputKind::Beads), "ends in \".\": it names a folder"},
      {"a folder by its dot", "out/.", settings_for(InputKind::Beads), "ends in \".\": it names a folder"},
      {"a name with dots", "a.b.", settings_for(InputKind::Beads), nullptr},
      {"a folder that does not exist", "none/x", settings_for(InputKind::Beads),
       "the folder none does not exist"},
      {"a link to a folder below", "inner/x", settings_for(InputKind::Beads), nullptr},
      {"a link to a folder outside", "outer/x", settings_for(InputKind::Beads),
       "the folder outer is a link that leads out of the working directory"},
      // Bead files write NAME.vrml at most: 25 characters fit.
      {"25 characters, bead file", a25, settings_for(InputKind::Beads), nullptr},
      {"26 characters, bead file", a26, settings_for(InputKind::Beads),
       "has 26 characters: at most 25 fit, so that aaaaaaaaaaaaaaaaaaaaaaaaaa.vrml keeps"},
      // Shell models write NAME-she.vrml: 21 fit, with plots too (the SVG
      // names are held in no field).
      {"21 characters, voxels", a21, settings_for(InputKind::Voxels, true, true), nullptr},
      {"22 characters, voxels", a22, settings_for(InputKind::Voxels),
       "at most 21 fit, so that aaaaaaaaaaaaaaaaaaaaaa-she.vrml keeps"},
      // Subunits in internal mode add the filling model's NAME-fil.vrml.
      {"22 characters, subunits", a22, settings_for(InputKind::Subunits), nullptr},
      {"22 characters, subunits, internal", a22, settings_for(InputKind::Subunits, true),
       "at most 21 fit, so that aaaaaaaaaaaaaaaaaaaaaa-fil.vrml keeps"},
  };
  testing::ScratchDir dir;
  std::filesystem::create_directory("out");
  std::filesystem::create_directory_symlink("out", "inner");
  std::filesystem::create_directory_symlink("/tmp", "outer");
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<CaseFile> files = files_of_case(r.settings, case_named("x"), 0);
    const std::optional<std::string> fault = base_name_fault(r.base, files);
    if (r.fault == nullptr) {
      EXPECT_FALSE(fault) << *fault;
    } else {
      ASSERT_TRUE(fault);
      EXPECT_NE(fault->find(r.fault), std::string::npos) << *fault;
    }
  }
}

// Once a base name passes, no name of the format's fields is cut: the names
// the writers open are the whole names the rules checked.
TEST(BaseName, AnAcceptedNameKeepsEveryEnding) {
  for (InputKind kind : {InputKind::Beads, InputKind::Voxels, InputKind::Nmr, InputKind::Subunits}) {
    const Settings s = settings_for(kind, true, true);
    const std::vector<CaseFile> files = files_of_case(s, case_named("x"), 0);
    std::string base = "b";
    while (!base_name_fault(base + "b", files)) base += "b";
    SCOPED_TRACE(base);
    const CaseNames names(base);
    for (const CaseFile& f : files) {
      if (f.kind != CaseFile::Kind::NameField) continue;
      EXPECT_EQ(names.file(f.ending), base + f.ending);
      EXPECT_LE((base + f.ending).size(), case_name_width);
    }
  }
}

TEST(RunFileNames, AnOutputNeverFallsOnAnInputWhateverItsSpelling) {
  struct Row {
    const char* name;
    std::string input;  // named by a case of the run
    std::string base;   // of the case checked
    bool refused;
  };
  const Row rows[] = {
      {"the same name", "x.bea", "x", true},
      {"with ./", "./x.bea", "x", true},
      {"through a folder and back", "d/../x.bea", "x", true},
      {"through a link to the folder", "link/y.bea", "d/y", true},
      {"a hard link", "hard.bea", "x", true},
      {"a file that does not exist yet", "later.bea", "later", true},
      {"another file", "other.bea", "x", false},
      {"the input named like another kind's output", "x.pdb", "x", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    std::filesystem::create_directory("d");
    std::filesystem::create_directory_symlink("d", "link");
    write_file("x.bea", "beads");
    write_file("d/y.bea", "beads");
    write_file("other.bea", "beads");
    std::filesystem::create_hard_link("x.bea", "hard.bea");
    const RunFileNames names("vanto.dat", {{r.input, 40, "the structural file"}});
    const CaseInput c = case_named(r.base, "beads.txt");
    const auto reason = names.refusal(c, files_of_case(settings_for(InputKind::Beads), c, 0));
    EXPECT_EQ(reason.has_value(), r.refused) << reason.value_or("");
    if (reason) {
      EXPECT_NE(reason->find("the structural file named on line 40"), std::string::npos) << *reason;
    }
  }
}

TEST(RunFileNames, CasesClaimTheirOutputs) {
  struct Step {
    const char* base;
    const char* refusal;  // a fragment, or null for an admitted case
  };
  struct Row {
    const char* name;
    Settings settings;
    std::vector<Step> steps;
  };
  const Row rows[] = {
      {"the same base name", settings_for(InputKind::Beads),
       {{"a", nullptr}, {"a", "\"a\" is already the base name of the case at line 2"}}},
      {"a refused case claims nothing", settings_for(InputKind::Beads),
       {{"../a", "component"}, {"a", nullptr}}},
      {"another spelling", settings_for(InputKind::Beads),
       {{"a", nullptr}, {"./a", "would write ./a.res over a.res, an output of the case whose base "
                                "name \"a\" is on line 2"}}},
      // The filling model of a subunit case: a-fil.bea is an output of "a".
      {"a base name that ends like a suffix", settings_for(InputKind::Subunits, true),
       {{"a", nullptr}, {"a-fil", "would write a-fil.bea over a-fil.bea"}}},
      {"different names", settings_for(InputKind::Voxels, true, true),
       {{"a", nullptr}, {"b", nullptr}, {"ab", nullptr}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    RunFileNames names("vanto.dat", {});
    long line = 1;
    for (const Step& step : r.steps) {
      SCOPED_TRACE(step.base);
      const CaseInput c = case_named(step.base, "in.txt", line);
      const std::vector<CaseFile> files = files_of_case(r.settings, c, 0);
      const auto reason = names.refusal(c, files);
      if (step.refusal == nullptr) {
        EXPECT_FALSE(reason) << *reason;
        names.claim(c, files);
      } else {
        ASSERT_TRUE(reason);
        EXPECT_NE(reason->find(step.refusal), std::string::npos) << *reason;
      }
      line += 12;
    }
  }
}

// The work files of internal mode are the same for every case; each case
// replaces them, but none may replace an input.
TEST(RunFileNames, WorkFilesOfInternalModeNeverReplaceAnInput) {
  struct Row {
    const char* name;
    InputKind kind;
    std::string input;
    int pdblog_sequence;
    bool refused;
  };
  const Row rows[] = {
      {"pseudo-PDB lines of a voxel file", InputKind::Voxels, "pdbpix.pdb", 0, true},
      {"pseudo-PDB lines of a map", InputKind::Map, "pdbspi.pdb", 0, true},
      {"a map beside a voxel file's name", InputKind::Map, "pdbpix.pdb", 0, false},
      {"the next PDB-reading log", InputKind::Atoms, "pdblog004.txt", 3, true},
      {"a PDB-reading log already written", InputKind::Atoms, "pdblog003.txt", 3, false},
      {"the shell coordinates", InputKind::Subunits, "shellcoords.txt", 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    const RunFileNames names("glantive.dat", {{r.input, 3, "the structural file"}});
    const CaseInput c = case_named("case", r.input);
    const auto reason = names.refusal(c, files_of_case(settings_for(r.kind, true), c, r.pdblog_sequence));
    EXPECT_EQ(reason.has_value(), r.refused) << reason.value_or("");
    if (reason) {
      EXPECT_NE(reason->find("run without --internal"), std::string::npos) << *reason;
    }
    // Public mode keeps no work file.
    EXPECT_FALSE(names.refusal(c, files_of_case(settings_for(r.kind), c, r.pdblog_sequence)));
  }
}

TEST(InputsNamedIn, EveryCaseUpToTheFirstBadLine) {
  const std::string good = "-1.\n-1.\n1000.\n0.73\n1.0\n0\n0\n0\n0\n";
  std::istringstream data("First\na\none.txt\n" + good + "Second\nb\ntwo.txt\nwarm\n" +
                          "Third\nc\nthree.txt\n" + good + "*\n");
  const std::vector<NamedInput> inputs = inputs_named_in(InputKind::Beads, data, "vanto.dat");
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].path, "one.txt");
  EXPECT_EQ(inputs[0].line, 3);
  // The bad line comes after the name of the file: the file counts.
  EXPECT_EQ(inputs[1].path, "two.txt");
  EXPECT_EQ(inputs[1].line, 15);
}

TEST(InputsNamedIn, TheUserDipoleFilesOfNmrCases) {
  std::istringstream data(
      "Nmr\nn\nprot.pdb\n2.9\n-1\n298.15\n0.0089\n9\ndipoles.txt\n-2.71\n1.02\n-160.\n1\n14.092\n*\n");
  const std::vector<NamedInput> inputs = inputs_named_in(InputKind::Nmr, data, "quirbelt.dat");
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[1].path, "dipoles.txt");
  EXPECT_EQ(inputs[1].line, 9);
  EXPECT_EQ(inputs[1].what, "the user dipoles file");
}

TEST(RunFileNames, NoOutputReachesTheMainDataFile) {
  struct Row {
    const char* name;
    const char* link;  // to vanto.dat
    bool is_hard;
    const char* reason;  // a fragment, or null when the case is admitted
  };
  const Row rows[] = {
      {"a hard link named like the JSON file", "x.json", true,
       "the case would write x.json over vanto.dat, the main data file of the run (x.json is a "
       "link to it); remove x.json, or change the base name (NAMEOUT)"},
      {"a symbolic link named like the results file", "x.res", false,
       "the case would write x.res over vanto.dat"},
      {"a link under another name", "y.json", true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    write_file("vanto.dat", "data");
    if (r.is_hard) {
      std::filesystem::create_hard_link("vanto.dat", r.link);
    } else {
      std::filesystem::create_symlink("vanto.dat", r.link);
    }
    const RunFileNames names("vanto.dat", {main_data_file_input("vanto.dat")});
    const CaseInput c = case_named("x");
    const auto reason = names.refusal(c, files_of_case(settings_for(InputKind::Beads), c, 0));
    EXPECT_EQ(reason.has_value(), r.reason != nullptr) << reason.value_or("");
    if (reason && r.reason) {
      EXPECT_NE(reason->find(r.reason), std::string::npos) << *reason;
    }
  }
}

TEST(RunFileNames, TheSummaryFileNeverReplacesTheMainDataFile) {
  for (const bool is_hard : {true, false}) {
    SCOPED_TRACE(is_hard ? "hard link" : "symbolic link");
    testing::ScratchDir dir;
    write_file("vanto.dat", "data");
    if (is_hard) {
      std::filesystem::create_hard_link("vanto.dat", "summary.txt");
    } else {
      std::filesystem::create_symlink("vanto.dat", "summary.txt");
    }
    const RunFileNames names("vanto.dat", {main_data_file_input("vanto.dat")});
    try {
      names.check_run_file("summary.txt", "the summary file");
      ADD_FAILURE() << "summary.txt was not refused";
    } catch (const RunStop& e) {
      EXPECT_EQ(e.parts().front().text,
                " *** ERROR: the summary file summary.txt would replace vanto.dat, the main data "
                "file of the run (summary.txt is a link to it): remove summary.txt\n");
    }
  }
}

// The files of a voxel case in internal mode, base name "ball", as the case
// loop builds its owner.
CaseFiles ball_files() {
  const CaseInput c = case_named("ball", "ball.pix");
  return CaseFiles("ball", files_of_case(settings_for(InputKind::Voxels, true), c, 0));
}

std::set<std::string> files_here() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

TEST(CaseFiles, OpensOnlyTheNamesOfItsList) {
  testing::ScratchDir dir;
  CaseFiles files = ball_files();
  EXPECT_NO_THROW(files.open("ball.res"));
  EXPECT_NO_THROW(files.open("shellcoords.txt"));
  // Another case's name, a file the kind never writes, a cut name, and a
  // name opened before: faults of the program.
  for (const char* name : {"other.res", "ball.t12", "ball.r", "ball.res"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(files.open(name), std::logic_error);
  }
}

TEST(CaseFiles, NothingIsInPlaceBeforeTheCaseEndsWell) {
  testing::ScratchDir dir;
  CaseFiles files = ball_files();
  files.open("ball.res") << "results\n";
  files.open("ball.log") << "log\n";
  files.open("ball-she.vrml") << "scene\n";
  // Under temporary names beside their own while the case runs.
  const std::set<std::string> running = files_here();
  EXPECT_EQ(running.size(), 3u);
  for (const std::string& name : running) EXPECT_NE(name.find(".tmp-"), std::string::npos) << name;
  files.commit();
  EXPECT_EQ(files_here(), (std::set<std::string>{"ball.res", "ball.log", "ball-she.vrml"}));
  EXPECT_EQ(read_file("ball.res"), "results\n");
  EXPECT_EQ(read_file("ball-she.vrml"), "scene\n");
}

TEST(CaseFiles, AFailedCaseKeepsOnlyItsLog) {
  testing::ScratchDir dir;
  {
    CaseFiles files = ball_files();
    files.open("ball.log") << "the case failed\n";
    files.open("ball.res") << "half a results file";
    // A file that a step still writes by itself, under its final name.
    write_file("pdbpix.pdb", "ATOM");
    files.abandon();
  }
  EXPECT_EQ(files_here(), std::set<std::string>{"ball.log"});
  EXPECT_EQ(read_file("ball.log"), "the case failed\n");
}

TEST(CaseFiles, AnUnfinishedCaseIsAbandonedWhenItsOwnerGoes) {
  testing::ScratchDir dir;
  {
    CaseFiles files = ball_files();
    files.open("ball.res") << "half";
  }
  EXPECT_TRUE(files_here().empty());
}

TEST(CaseFiles, TheEarlierRunsFilesGoBeforeTheCaseWrites) {
  testing::ScratchDir dir;
  std::filesystem::create_directory("elsewhere");
  write_file("elsewhere/target", "not ours");
  write_file("ball.res", "earlier");
  write_file("ball.json", "earlier");
  write_file("shellcoords.txt", "earlier");
  std::filesystem::create_symlink("elsewhere/target", "ball.sol");
  std::filesystem::create_symlink("elsewhere/missing", "ball-she.bea");
  write_file("other.res", "another case");
  CaseFiles files = ball_files();
  files.remove_earlier_outputs();
  EXPECT_EQ(files_here(), (std::set<std::string>{"elsewhere", "other.res"}));
  // A link goes, never what it leads to.
  EXPECT_EQ(read_file("elsewhere/target"), "not ours");
  files.open("ball.sol") << "new";
  files.commit();
  EXPECT_FALSE(std::filesystem::is_symlink("ball.sol"));
  EXPECT_EQ(read_file("ball.sol"), "new");
  EXPECT_EQ(read_file("elsewhere/target"), "not ours");
  EXPECT_FALSE(std::filesystem::exists("elsewhere/missing"));
}

TEST(CaseFiles, AFileThatCannotBeCreatedEndsTheCaseNamingIt) {
  testing::ScratchDir dir;
  // The rules on base names refuse a folder that does not exist; here it
  // stands for any folder the system will not create a file in.
  const CaseInput c = case_named("gone/ball", "ball.pix");
  CaseFiles files("gone/ball", files_of_case(settings_for(InputKind::Voxels), c, 0));
  try {
    files.open("gone/ball.res");
    ADD_FAILURE() << "no stop";
  } catch (const CaseStop& e) {
    EXPECT_EQ(e.parts().front().text,
              " *** ERROR: cannot create gone/ball.res: No such file or directory\n");
  }
}

}  // namespace
}  // namespace mortavel
