// A realistic map: the density of ubiquitin simulated from its atoms
// (tests/data/ubiquitin.mrc, written by gemmi), at the threshold that encloses
// the protein's volume, must give the Dt and Rg of the atomic model of the
// same protein (tests/data/ubiquitin.pdb) within 5 %. Slow: two shell series.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "records/line_source.hpp"
#include "run/read_case.hpp"
#include "shell/extrapolation.hpp"
#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "shell_fixtures.hpp"
#include "support/captured_outputs.hpp"
#include "solver/supermatrix.hpp"
#include "structure/density_map.hpp"
#include "structure/pdb_reader.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

const std::string data_dir = MORTAVEL_TEST_DATA;

// The threshold printed by make_ubiquitin_map.py: 3076 grid cells of
// 1.5^3 A^3, the volume of 8565 Da at 0.73 cm3/g.
constexpr float thresold = 0.1222f;
constexpr float spacing = 1.5f;
// The radius of every non-hydrogen atom of the atomic model, angstrom: about
// the van der Waals radius of C, N and O (1.5-1.8 A) widened for the
// hydrogens they carry, so that the atomic model, like the map at its
// threshold, describes the unhydrated protein. (From 2.0 to 2.4 A both
// ratios stay within 5 %.)
constexpr float atom_radius = 2.0f;

FinalProperties solve(const PrimaryModel& primary, Captured& o) {
  std::istringstream text("ubiquitin\nubiquitin\nubiquitin.mrc\n"
                          "4\n1.0\n1.6\n293.\n0.01\n8565.\n0.73\n1.0\n0\n0\n0\n1\n");
  records::LineSource data(text, "mortavel.dat");
  const CaseInput input = *read_case(InputKind::Voxels, data);
  const Settings settings;
  ShellReport lines(settings, o.out, nullptr);
  const ShellSeries series = build_shells(settings, input, primary, lines);
  PackedSupermatrix a;
  SolverState state;
  const ShellSolution solution =
      solve_shells(settings, solution_conditions(input), series, table_rows(false), a, state, lines);
  return testing::extrapolated(settings, series.sigma, solution.table, o.out);
}

TEST(MapProtein, UbiquitinMapGivesTheAtomicDtAndRg) {
  Captured o;

  std::ifstream pdb(data_dir + "/ubiquitin.pdb");
  ASSERT_TRUE(pdb);
  const PrimaryModel atoms =
      read_pdb_spheres(pdb, "ubiquitin.pdb", atom_radius, testing::StructureNotesInto{o});
  ASSERT_EQ(atoms.size(), 602);

  MapInput map;
  map.thresold = thresold;
  map.spacing = spacing;
  map.itypemic = 3;
  CaseHeader header;
  header.filestruct = data_dir + "/ubiquitin.mrc";
  const PrimaryModel grid = map_primary_model(header, map, testing::StructureNotesInto{o});
  EXPECT_NEAR(grid.size(), 3076, 2);

  const FinalProperties from_atoms = solve(atoms, o);
  const FinalProperties from_map = solve(grid, o);
  EXPECT_NEAR(from_map.dt / from_atoms.dt, 1.0, 0.05);
  EXPECT_NEAR(from_map.rg / from_atoms.rg, 1.0, 0.05);
}

}  // namespace
}  // namespace mortavel
