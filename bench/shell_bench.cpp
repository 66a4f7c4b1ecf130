// Shell-model building at the size of real voxel maps: a protein-sized
// particle of about 100000 voxels (spacing 1 angstrom) through SHELLMODELS
// with 7 shells, with given bounds and with the automatic search; and the
// indexed builders against the full scans of their definition on a small one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "records/line_source.hpp"
#include "run/read_case.hpp"
#include "shell/filling_model.hpp"
#include "shell/shell_direct.hpp"
#include "shell/shell_models.hpp"
#include "shell/subunit_shells.hpp"

namespace {

using namespace mortavel;

// Voxels of edge 1 whose centres lie in an ellipsoid of semi-axes a, b, c,
// as spheres of radius 1, translated to start at 0 like a read model.
PrimaryModel voxel_ellipsoid(double a, double b, double c) {
  PrimaryModel m;
  const int na = int(a) + 2, nb = int(b) + 2, nc = int(c) + 2;
  for (int k = -nc; k < nc; ++k)
    for (int j = -nb; j < nb; ++j)
      for (int i = -na; i < na; ++i) {
        const double x = i + 0.5, y = j + 0.5, z = k + 0.5;
        if ((x * x) / (a * a) + (y * y) / (b * b) + (z * z) / (c * c) > 1.0) continue;
        m.x.push_back(Real(x));
        m.y.push_back(Real(y));
        m.z.push_back(Real(z));
        m.r.push_back(1.0f);
      }
  for (int ax = 0; ax < 3; ++ax) {
    std::vector<Real>& v = ax == 0 ? m.x : ax == 1 ? m.y : m.z;
    const Real lo = *std::min_element(v.begin(), v.end()) - 1.0f;
    Real hi = 0.0f;
    for (Real& q : v) {
      q -= lo;
      hi = std::max(hi, q + 1.0f);
    }
    m.box[ax] = hi;
  }
  return m;
}

void run_shellmodels(benchmark::State& state, const std::string& lines) {
  const PrimaryModel m = voxel_ellipsoid(45.0, 30.0, 18.0);  // about 101800 voxels
  int largest = 0;
  // The shell-size lines of a voxel case, then the rest of its lines.
  std::istringstream text("ellipsoid\nellipsoid\nellipsoid.pix\n" + lines +
                          "293.\n0.01\n50000.\n0.73\n1.0\n0\n0\n0\n1\n");
  records::LineSource data(text, "mortavel.dat");
  const CaseInput input = *read_case(InputKind::Voxels, data);
  const Settings settings;
  for (auto _ : state) {
    QuietShellSink quiet;
    const ShellSeries series = build_shells(settings, input, m, quiet);
    largest = series.shells.back().size();
    benchmark::DoNotOptimize(series.shells.data());
  }
  state.counters["voxels"] = m.size();
  state.counters["largest_shell"] = largest;
}

void BM_ShellModelsGivenBounds(benchmark::State& state) { run_shellmodels(state, "7\n1.5\n3.0\n"); }
BENCHMARK(BM_ShellModelsGivenBounds)->Unit(benchmark::kMillisecond);

void BM_ShellModelsAutomaticBounds(benchmark::State& state) { run_shellmodels(state, "-1\n"); }
BENCHMARK(BM_ShellModelsAutomaticBounds)->Unit(benchmark::kMillisecond);

// One rough shell of a small particle, indexed (arg 0) or by full scans (1).
void BM_RoughShellSmall(benchmark::State& state) {
  const PrimaryModel m = voxel_ellipsoid(12.0, 9.0, 7.0);
  const PrimaryIndex index(m);
  FillingModel fill;
  BeadModel beads;
  for (auto _ : state) {
    const int n = state.range(0) == 0 ? cut_rough_shell(0.8f, 20000, index, fill, beads)
                                      : cut_rough_shell_by_scan(0.8f, 20000, m, fill, beads);
    benchmark::DoNotOptimize(n);
  }
  state.counters["voxels"] = m.size();
  state.counters["filling"] = fill.size();
}
BENCHMARK(BM_RoughShellSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Results, 2026-12-13, 2 x 2.1 GHz (shared, load ~9), g++ 12 -O3 (Release):
//   BM_ShellModelsGivenBounds      31 ms wall, 21 ms CPU  (101928 voxels, 7 shells, 1617 minibeads in the last)
//   BM_ShellModelsAutomaticBounds  63 ms wall, 43 ms CPU  (search of 20 trials at most, then 7 shells)
//   BM_RoughShellSmall/0 (indexed)  0.9 ms;  /1 (full scans) 14.8 ms  (3160 voxels, 1304 filling minibeads)

namespace {

// 50 touching subunits of every type along a helix, with differently turned
// axes, so that the overlap removal works across bodies.
SubunitStructure fifty_subunits() {
  SubunitStructure s;
  for (int i = 0; i < 50; ++i) {
    Subunit b;
    b.type = static_cast<BodyType>(1 + i % 4);
    const double t = 0.6 * i;
    b.x = Real(25.0 * std::cos(t));
    b.y = Real(25.0 * std::sin(t));
    b.z = Real(2.5 * i);
    b.theta = Real(0.3 * i);
    b.phi = Real(0.7 * i);
    b.semilong = Real(b.type == BodyType::FlatEllipsoid ? 7.0 : 8.0);
    b.semishort = Real(b.type == BodyType::FlatEllipsoid ? 3.0 : 4.0);
    s.bodies.push_back(b);
  }
  s.nsub = 50;
  return s;
}

// One shell of about 2000 minibeads on 50 subunits, overlap removal included.
void BM_SubunitShell(benchmark::State& state) {
  const SubunitStructure s = fifty_subunits();
  const Real sigma = 1.5f;
  int n = 0;
  for (auto _ : state) {
    const BeadModel b = subunit_shell(s, sigma);
    n = b.size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["minibeads"] = n;
}
BENCHMARK(BM_SubunitShell)->Unit(benchmark::kMillisecond);

}  // namespace
