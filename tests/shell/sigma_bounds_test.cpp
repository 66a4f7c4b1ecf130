// Automatic sigma bounds: the radius of gyration of the centres, the range
// search on count functions and on real structures, its lines and its failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "report/shell_report.hpp"
#include "shell/filling_model.hpp"
#include "shell/shell_models.hpp"
#include "shell/sigma_bounds.hpp"
#include "structure/pdb_reader.hpp"
#include "shell_fixtures.hpp"
#include "support/captured_outputs.hpp"
#include "support/run_stops.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::Captured;

TEST(SigmaBounds, CentresRgIsTheMeanOverAllPairs) {
  const PrimaryModel m = testing::random_spheres(21, 60, 1.5f, 25.0f);
  double sum = 0.0;
  for (int i = 0; i < m.size(); ++i)
    for (int j = 0; j < m.size(); ++j) {
      sum += std::pow(double(m.x[i]) - m.x[j], 2) + std::pow(double(m.y[i]) - m.y[j], 2) +
             std::pow(double(m.z[i]) - m.z[j], 2);
    }
  const double want = std::sqrt(sum / (2.0 * m.size() * m.size()));
  EXPECT_NEAR(centres_rg(m), want, 1e-5 * want);
}

// The "For sigma" lines of a search: sigma and minibead count of each trial.
std::vector<std::pair<double, int>> trials(const std::string& console) {
  std::vector<std::pair<double, int>> t;
  const std::string tag = "    For sigma=";
  for (auto at = console.find(tag); at != std::string::npos; at = console.find(tag, at + 1)) {
    const double sigma = std::stod(console.substr(at + tag.size(), 6));
    const auto eq = console.find("N=", at);
    t.emplace_back(sigma, std::stoi(console.substr(eq + 2, 5)));
  }
  return t;
}

TEST(SigmaBounds, SearchesEndInsideTheirRanges) {
  const PrimaryModel m = testing::voxel_sphere(8.0, 1.0);
  const PrimaryIndex index(m);
  Captured o;
  const Settings settings;
  ShellReport lines(settings, o.out, nullptr);
  const CountRange a{100, 130}, b{300, 360};
  const SigmaBounds found = search_shell_counts(a, b, 2000, index, lines);
  EXPECT_GT(found.sigmamax_minibeads, a.lo);
  EXPECT_LE(found.sigmamax_minibeads, a.hi);
  EXPECT_GT(found.sigmamin_minibeads, b.lo);
  EXPECT_LE(found.sigmamin_minibeads, b.hi);
  EXPECT_GT(found.sigmamax, found.sigmamin);

  const auto t = trials(o.console.str());
  ASSERT_GE(t.size(), 2u);
  ASSERT_LE(t.size(), 20u);
  // The first trial starts from the centres' radius of gyration; the second
  // search from the first result scaled by the wanted count.
  EXPECT_NEAR(t.front().first, 2.0 * centres_rg(m) / std::sqrt(130.0), 6e-4);
  std::size_t second = 0;
  while (second < t.size() &&
         (t[second].second != found.sigmamax_minibeads || std::fabs(t[second].first - found.sigmamax) > 6e-4)) {
    ++second;
  }
  ++second;  // the first trial of the second search
  ASSERT_LT(second, t.size());
  EXPECT_NEAR(t[second].first, found.sigmamax * std::sqrt(found.sigmamax_minibeads / 360.0), 6e-4);
  EXPECT_EQ(t.back().second, found.sigmamin_minibeads);
  // Each trial of the search is a real shell of that radius.
  FillingModel f2;
  BeadModel b2;
  EXPECT_EQ(cut_rough_shell(found.sigmamin, 2000, index, f2, b2), found.sigmamin_minibeads);
  EXPECT_NE(o.log.str().find(" Estimation of first and last sigmas has been succesfull\n"),
            std::string::npos);
}

TEST(SigmaBounds, FailedSearchEndsTheCaseNamingIt) {
  // One sphere: its centres have no extent, so the first radius is 0 and the
  // search has nothing to scale.
  PrimaryModel m;
  m.x = {2.0f};
  m.y = {2.0f};
  m.z = {2.0f};
  m.r = {2.0f};
  m.box = {4.0f, 4.0f, 4.0f};
  Settings settings;
  const CaseInput input = testing::voxel_case("-1\n");
  Captured o;
  ShellReport lines(settings, o.out, nullptr);
  try {
    build_shells(settings, input, m, lines);
    ADD_FAILURE() << "the search succeeded";
  } catch (const CaseStop& e) {
    e.write(o.out);
  }
  const std::string console = o.console.str();
  EXPECT_NE(console.find(" Estimation of first and last sigmas has failed\n Employ manual "
                         "assignment of sigmas\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("*** ERROR. It was not possible to estimate  SIGMAMIN and SIGMAMAX\n"
                         "    Use your own estimates.\n"
                         "    mortavel.dat, line     4: NSIGMA -1 of the case sphere\n"
                         "     This case ends here; the other cases of the run go on.\n"),
            std::string::npos)
      << console;
  EXPECT_TRUE(trials(console).empty()) << console;
}

// Counts that fall with sigma in steps, as shells do; each row a shape of
// count function, the range sought, the first radius and the cap.
struct CountRow {
  const char* name;
  std::function<int(Real)> count;
  CountRange range;
  Real first;
  Real cap;
  RangeSearchEnd end;
  int minibeads;      // of the radius taken, -1 when none
  Real sigma_near;    // the radius taken lies within 0.1 % above it (0: not checked)
};

// A surface-like count, 1000 minibeads at sigma 1, falling as 1/sigma^2.
int surface_count(Real sigma) { return static_cast<int>(1000.0f / (sigma * sigma)); }

std::vector<CountRow> count_rows() {
  return {
      {"a first radius 500 times too small", surface_count, {400, 500}, 0.003f, 0.0f,
       RangeSearchEnd::Inside, -2, 0.0f},
      {"a first radius 1500 times too small: beyond the bracket", surface_count, {400, 500},
       0.001f, 0.0f, RangeSearchEnd::TooManyTrials, -1, 0.0f},
      {"a first radius a thousand times too large", surface_count, {1800, 2000}, 700.0f, 0.0f,
       RangeSearchEnd::Inside, -2, 0.0f},
      {"512 jumps to 390 at sigma 1.4: the count below is taken",
       [](Real s) { return s < 1.4f ? 512 : 390; }, {400, 500}, 0.9f, 0.0f,
       RangeSearchEnd::Nearest, 390, 1.4f},
      {"over the limit jumps to 1750 at sigma 0.93",
       [](Real s) { return s < 0.93f ? -1 : 1750; }, {1800, 2000}, 0.75f, 0.0f,
       RangeSearchEnd::Nearest, 1750, 0.93f},
      {"the cap stops the growth above the range: the count at the cap",
       [](Real s) { return s < 1.0f ? 900 : 600; }, {400, 500}, 0.5f, 1.2f,
       RangeSearchEnd::Nearest, 600, 1.2f},
      {"the cap stops the growth over the limit", [](Real) { return -1; }, {400, 500}, 0.5f, 1.2f,
       RangeSearchEnd::NoUsableShell, -1, 0.0f},
      {"over the limit jumps to an empty shell", [](Real s) { return s < 2.0f ? -1 : 0; },
       {400, 500}, 1.0f, 0.0f, RangeSearchEnd::NoUsableShell, -1, 0.0f},
      {"over the limit at every radius", [](Real) { return -1; }, {400, 500}, 1.0f, 0.0f,
       RangeSearchEnd::TooManyTrials, -1, 0.0f},
      {"no first radius", surface_count, {400, 500}, 0.0f, 0.0f, RangeSearchEnd::NoUsableShell,
       -1, 0.0f},
  };
}

TEST(SigmaBounds, RangeSearchBracketsThenBisectsOrTakesTheNearestCount) {
  for (const CountRow& row : count_rows()) {
    SCOPED_TRACE(row.name);
    std::vector<Real> tried;
    const RangeSearch s = search_count_range(row.first, row.range, row.cap, [&](Real sigma) {
      tried.push_back(sigma);
      return row.count(sigma);
    });
    EXPECT_EQ(s.end, row.end);
    EXPECT_EQ(s.trials, static_cast<int>(tried.size()));
    EXPECT_LE(s.trials, max_range_trials);
    for (Real sigma : tried) {
      EXPECT_GT(sigma, 0.0f);
      if (row.cap > 0.0f) {
        EXPECT_LE(sigma, row.cap);
      }
    }
    if (row.minibeads == -2) {
      EXPECT_GT(s.minibeads, row.range.lo);
      EXPECT_LE(s.minibeads, row.range.hi);
    } else {
      EXPECT_EQ(s.minibeads, row.minibeads);
    }
    if (s.end == RangeSearchEnd::Inside || s.end == RangeSearchEnd::Nearest) {
      EXPECT_EQ(row.count(s.sigma), s.minibeads);  // a radius that was tried, with its count
    }
    if (row.sigma_near > 0.0f) {
      EXPECT_GE(s.sigma, row.sigma_near);
      EXPECT_LE(s.sigma, row.sigma_near * 1.001f);
    }
  }
}

// The events of a search, as told.
struct SearchEvents final : ShellSink {
  std::vector<ShellEvent> events;
  void on_event(const ShellEvent& e) override { events.push_back(e); }
  int trials() const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const ShellEvent& e) {
      return std::holds_alternative<TrialShell>(e);
    }));
  }
  // The count taken below `r` when the search missed it, else -1.
  int missed(CountRange r) const {
    for (const ShellEvent& e : events) {
      if (const auto* m = std::get_if<RangeMissed>(&e); m && m->range.lo == r.lo) return m->minibeads;
    }
    return -1;
  }
};

// Every first model of a real structure: both counts inside their ranges, or
// the nearest count below one with its warning. (The NMR models of 2JO4 all
// failed with the damped search, which stalled above 500 minibeads.)
TEST(SigmaBounds, SearchSucceedsOnRealStructures) {
  std::vector<std::pair<std::string, std::string>> structures;  // name, PDB text
  {
    const std::string all = testing::read_file(std::string(MORTAVEL_TEST_DATA) + "/atoms/2jo4.pdb");
    std::size_t at = 0;
    for (int model = 1; (at = all.find("MODEL ", at)) != std::string::npos; ++model) {
      const std::size_t end = all.find("ENDMDL", at);
      structures.emplace_back("2jo4 model " + std::to_string(model), all.substr(at, end - at));
      at = end;
    }
    ASSERT_EQ(structures.size(), 10u);
  }
  for (const char* file : {"1d3z_model1.pdb", "1ubq.pdb", "1ejg.pdb"}) {
    structures.emplace_back(file, testing::read_file(std::string(MORTAVEL_TEST_DATA) + "/atoms/" + file));
  }
  const CountRange a{400, 500}, b{1800, 2000};
  for (const auto& [name, text] : structures) {
    SCOPED_TRACE(name);
    std::istringstream pdb(text);
    StructureNotes notes;
    const PrimaryModel m = read_pdb_spheres(pdb, name, 2.9f, notes);
    const PrimaryIndex index(m);
    SearchEvents events;
    const SigmaBounds f = search_shell_counts(a, b, 2000, index, events);
    ASSERT_NE(f.sigmamax_minibeads, -1);
    ASSERT_NE(f.sigmamin_minibeads, -1);
    for (const auto& [range, n] : {std::pair{a, f.sigmamax_minibeads}, std::pair{b, f.sigmamin_minibeads}}) {
      if (events.missed(range) == -1) {
        EXPECT_GT(n, range.lo);
        EXPECT_LE(n, range.hi);
      } else {
        EXPECT_EQ(n, events.missed(range));
        EXPECT_LE(n, range.lo);
      }
    }
    EXPECT_LT(f.sigmamin, f.sigmamax);
    EXPECT_LE(events.trials(), 2 * max_range_trials);
  }
}

// The lines of a search keep their layout; a missed range warns on the
// console, the log and the results file, and so in the JSON warnings.
TEST(SigmaBounds, SearchLinesKeepTheirLayout) {
  Captured o;
  std::vector<std::string> warnings;
  o.out.warnings = &warnings;
  const Settings settings;
  ShellReport lines(settings, o.out, nullptr);
  lines.on_event(RangeSought{{400, 500}});
  lines.on_event(TrialShell{1.4266f, 513});
  lines.on_event(TrialShell{0.749f, -1});
  lines.on_event(RangeMissed{{400, 500}, 1.4275f, 390});
  lines.on_event(SearchFailed{11, true});
  EXPECT_EQ(o.console.str(),
            "    Finding sigma so that N is between  400 and  500\n"
            "    For sigma= 1.427 the number of minibeads is N=  513\n"
            "    For sigma= 0.749 the number of minibeads is N=   -1\n"
            " *** Warning: no minibead radius gives a shell of more than   400 and at most   500 "
            "minibeads:\n"
            "     sigma= 1.428 with N=   390, the nearest count reached, is taken\n"
            " Maximum number of trials=11 exceeded\n"
            " Estimation of first and last sigmas has failed\n"
            " Employ manual assignment of sigmas\n");
  EXPECT_EQ(o.log.str(), o.console.str());
  EXPECT_EQ(o.res.str().find(" *** Warning: no minibead radius gives a shell"), 0u) << o.res.str();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("minibeads: sigma= 1.428 with N= 390, the nearest count"), std::string::npos)
      << warnings[0];
}

TEST(SigmaBounds, LatticeTooLargeForTheBoxStops) {
  const PrimaryModel m = testing::voxel_sphere(8.0, 1.0);
  const PrimaryIndex index(m);
  Captured o;
  FillingModel fill;
  EXPECT_TRUE(testing::stops_the_run(o.out, [&] { fill_model(0.005f, index, fill); }));
  EXPECT_NE(o.console.str().find("    SIGMAMIN (lowest shell minibead radius) must be increased"),
            std::string::npos);
}

}  // namespace
}  // namespace mortavel
