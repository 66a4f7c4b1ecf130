// The structure step of a case as the case loop runs it: what the reading
// did is written before a stop partway through, and the reading log of
// internal mode, with the lines read so far, is a file of the case.
#include "run/structure_steps.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records/input_error.hpp"
#include "support/captured_outputs.hpp"
#include "support/memory_files.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

const std::string good_atom = "ATOM      1  CA  GLY A   1       1.000   2.000   3.000\n";
const std::string bad_atom = "ATOM      2  CA  GLY A   2       1.0x0   2.000   3.000\n";

CaseInput atoms_case(const std::string& file) {
  CaseInput input;
  input.header.filestruct = file;
  input.header.filestruct.resize(30, ' ');
  input.aer = 2.9f;
  return input;
}

TEST(StructureSteps, LinesBeforeAStopAreWrittenAndTheReadingLogKeepsItsLines) {
  for (const bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal" : "public");
    testing::ScratchDir dir;
    testing::write_file("bad.pdb", good_atom + bad_atom);
    Settings s;
    s.internal = internal;
    RunState run;
    testing::MemoryFiles files;
    testing::Captured cap;
    try {
      build_case_models(s, atoms_case("bad.pdb"), input_kind(InputKind::Atoms), run, files,
                        cap.out);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("bad.pdb:2: columns 31-38 (x coordinate)", 0), 0u)
          << e.what();
    }
    const std::string console = cap.console.str();
    EXPECT_NE(console.find(" Reading atomic coordinates from PDB file: bad.pdb"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find(" Open PDB-reading log file :pdblog001.txt\n") != std::string::npos,
              internal)
        << console;
    // The reading was opened: the next one of the run is number 2.
    EXPECT_EQ(run.pdblog.sequence(), 1);
    if (internal) {
      EXPECT_EQ(files.names(), std::set<std::string>{"pdblog001.txt"});
      EXPECT_EQ(files.text("pdblog001.txt").rfind("    1   " + good_atom.substr(0, 54), 0), 0u)
          << files.text("pdblog001.txt");
    } else {
      EXPECT_TRUE(files.names().empty());
    }
  }
}

// A file that cannot be read is refused before the reading log opens: the
// numbering of the run does not move.
TEST(StructureSteps, AMissingFileOpensNoReadingLog) {
  testing::ScratchDir dir;
  Settings s;
  s.internal = true;
  RunState run;
  testing::MemoryFiles files;
  testing::Captured cap;
  EXPECT_THROW(build_case_models(s, atoms_case("absent.pdb"), input_kind(InputKind::Atoms), run,
                                 files, cap.out),
               records::InputError);
  EXPECT_EQ(run.pdblog.sequence(), 0);
  EXPECT_TRUE(files.names().empty());
  EXPECT_NE(cap.console.str().find(" Reading atomic coordinates from PDB file: absent.pdb"),
            std::string::npos);
}

}  // namespace
}  // namespace mortavel
