// The PDB-reading logs are numbered through the whole run; internal mode
// opens each as a file of the case, public mode keeps them in scratch files.
#include "run/pdb_log.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/memory_files.hpp"

namespace mortavel {
namespace {

TEST(PdbLog, NumbersCountEveryReadingOfTheRun) {
  for (const bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal" : "public");
    testing::MemoryFiles first_case, second_case;
    PdbLog log;
    EXPECT_EQ(log.stream(), nullptr);
    log.open_next(internal, first_case) << "first\n";
    EXPECT_EQ(log.name(), "pdblog001.txt");
    log.end_case();
    EXPECT_EQ(log.stream(), nullptr);
    log.open_next(internal, second_case) << "second\n";
    EXPECT_EQ(log.name(), "pdblog002.txt");
    EXPECT_EQ(log.sequence(), 2);
    if (internal) {
      EXPECT_EQ(first_case.names(), std::set<std::string>{"pdblog001.txt"});
      EXPECT_EQ(first_case.text("pdblog001.txt"), "first\n");
      EXPECT_EQ(second_case.text("pdblog002.txt"), "second\n");
    } else {
      EXPECT_TRUE(first_case.names().empty());
      EXPECT_TRUE(second_case.names().empty());
    }
  }
}

}  // namespace
}  // namespace mortavel
