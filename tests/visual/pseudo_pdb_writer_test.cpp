// The pseudo-PDB writer: ATOM columns and scaling, CONECT lists in connector
// order, and the neighbour limit.
#include "visual/pseudo_pdb_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/captured_outputs.hpp"

namespace mortavel::visual {
namespace {

using testing::Captured;

using testing::lines_of;

// The drawn radius is 1.4 and bead 1's radius here is 2.8, so every coordinate is scaled by 1.4 /
// 2.8 = 0.5: bead 1 at (1, 2, 3) becomes 0.500 1.000 1.500, and bead 3's x of 1000 becomes
// 500.000.
TEST(Modpb2, AtomRecordsAreScaledToRadius1p4) {
  Captured c;
  const std::vector<Real> x = {1, -2, 1000}, y = {2, 0, 0.25f}, z = {3, 7, -10};
  std::ostringstream bea;
  // An empty connector list gives ATOM records only, with no CONECT part.
  modpb2(3, 2.8f, x, y, z, {}, bea, c.out);
  const std::string want =
      "ATOM      1  O                   0.500   1.000   1.500\n"
      "ATOM      2  O                  -1.000   0.000   3.500\n"
      "ATOM      3  O                 500.000   0.125  -5.000\n";
  EXPECT_EQ(bea.str(), want);
  // Three coordinate fields of eight characters each start at column 31, so every record ends at
  // column 54.
  for (const auto& line : lines_of(want)) EXPECT_EQ(line.size(), 54u);
  EXPECT_EQ(c.console.str(), "");
}

// CONECT records follow all ATOM records, one for each bead with neighbours, and each lists the
// bead and then its neighbours in the order the connectors name them.
TEST(Modpb2, ConectListsNeighboursInConnectorOrder) {
  struct Row {
    const char* name;
    int nb;
    std::vector<std::array<int, 2>> connectors;
    std::vector<std::string> conect;
  };
  const Row rows[] = {
      {"chain through bead 2", 3, {{1, 2}, {3, 2}},
       {"CONECT    1    2", "CONECT    2    1    3", "CONECT    3    2"}},
      {"bead joined to itself", 4, {{4, 4}, {1, 4}}, {"CONECT    1    4", "CONECT    4    4    4    1"}},
      {"lone bead has no record", 3, {{1, 3}}, {"CONECT    1    3", "CONECT    3    1"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Captured c;
    const std::vector<Real> zero(row.nb, 0.0f);
    std::ostringstream bea;
    modpb2(row.nb, 1.4f, zero, zero, zero, row.connectors, bea, c.out);
    const auto lines = lines_of(bea.str());
    // Only beads that have neighbours add a record, so the count is nb ATOM lines plus the
    // expected CONECT lines.
    ASSERT_EQ(lines.size(), row.nb + row.conect.size());
    for (std::size_t k = 0; k < row.conect.size(); ++k) EXPECT_EQ(lines[row.nb + k], row.conect[k]);
  }
}

TEST(Modpb2, NeighbourLimitIsForty) {
  // Bead 1 joined to each of the other beads.
  struct Row {
    const char* name;
    int neighbours;
    bool is_written;
  };
  const Row rows[] = {{"forty fit on one line", 40, true}, {"forty-one end the CONECT part", 41, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Captured c;
    // Bead 1 plus its neighbours, which are beads 2 to nb.
    const int nb = row.neighbours + 1;
    std::vector<std::array<int, 2>> connectors;
    for (int i = 2; i <= nb; ++i) connectors.push_back({1, i});
    const std::vector<Real> zero(nb, 0.0f);
    std::ostringstream bea;
    modpb2(nb, 1.4f, zero, zero, zero, connectors, bea, c.out);
    const auto lines = lines_of(bea.str());
    if (row.is_written) {
      // There are nb ATOM lines, one CONECT line for bead 1, and one for each of the nb - 1 other
      // beads, each naming bead 1 back.
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * nb));
      // The line is "CONECT" followed by 41 numbers of five columns: bead 1 itself and its 40
      // neighbours, the last being bead 41.
      EXPECT_EQ(lines[nb].size(), 6u + 5u * 41u);
      EXPECT_EQ(lines[nb].substr(0, 16), "CONECT    1    2");
      EXPECT_EQ(lines[nb].substr(lines[nb].size() - 5), "   41");
      EXPECT_EQ(c.console.str(), "");
    } else {
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(nb));  // ATOM records only
      EXPECT_EQ(c.console.str(), "Error in MODPB2: maxcon exceeded\n");
    }
  }
}

// Records are written bead by bead, and the first bead past the limit ends the CONECT part: bead
// 1's record stays, while bead 2's record and all later ones are missing, giving 43 ATOM lines
// plus one.
TEST(Modpb2, RecordsBeforeTheCrowdedBeadAreKept) {
  Captured c;
  // Bead 1 has one neighbour, bead 2 has 41, bead 3 one.
  std::vector<std::array<int, 2>> connectors = {{1, 3}};
  for (int i = 3; i <= 43; ++i) connectors.push_back({2, i});
  const std::vector<Real> zero(43, 0.0f);
  std::ostringstream bea;
  modpb2(43, 1.4f, zero, zero, zero, connectors, bea, c.out);
  const auto lines = lines_of(bea.str());
  ASSERT_EQ(lines.size(), 44u);
  EXPECT_EQ(lines[43], "CONECT    1    3");
  EXPECT_EQ(c.console.str(), "Error in MODPB2: maxcon exceeded\n");
}

}  // namespace
}  // namespace mortavel::visual
