// Automatic sigma bounds: the radius of gyration of the centres, the two
// damped searches and their failure.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "report/shell_report.hpp"
#include "shell/filling_model.hpp"
#include "shell/shell_models.hpp"
#include "shell/sigma_bounds.hpp"
#include "shell_fixtures.hpp"
#include "support/run_stops.hpp"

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

TEST(SigmaBounds, FailedSearchStopsTheRun) {
  // One sphere: its centres have no extent, so the search has nothing to
  // scale and cannot reach 400 minibeads.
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
  EXPECT_TRUE(testing::stops_the_run(o.out, [&] { build_shells(settings, input, m, lines); }));
  const std::string console = o.console.str();
  EXPECT_NE(console.find(" Maximum number of trials=10 exceeded\n Estimation of first and last "
                         "sigmas has failed\n Employ manual assignment of sigmas\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("*** ERROR. It was not possible to estimate  SIGMAMIN and SIGMAMAX\n"
                         "    Use your own estimates. Program stops\n"),
            std::string::npos);
  EXPECT_EQ(trials(console).size(), 10u);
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
