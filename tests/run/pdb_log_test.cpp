// The PDB-reading logs are numbered through the whole run, and only internal
// mode leaves them in the working directory.
#include "run/pdb_log.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

TEST(PdbLog, NumbersCountEveryReadingOfTheRun) {
  for (const bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal" : "public");
    testing::ScratchDir dir;
    PdbLog log;
    EXPECT_EQ(log.stream(), nullptr);
    log.open_next(internal) << "first\n";
    EXPECT_EQ(log.name(), "pdblog001.txt");
    log.open_next(internal) << "second\n";
    EXPECT_EQ(log.name(), "pdblog002.txt");
    EXPECT_EQ(log.sequence(), 2);
    log.stream()->flush();
    EXPECT_EQ(std::filesystem::exists("pdblog001.txt"), internal);
    if (internal) {
      EXPECT_EQ(testing::read_file("pdblog001.txt"), "first\n");
      EXPECT_EQ(testing::read_file("pdblog002.txt"), "second\n");
    }
  }
}

}  // namespace
}  // namespace mortavel
