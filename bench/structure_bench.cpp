// Density maps at the size of real ones: a 200^3 MRC map (8 million points,
// about 10 % of them above the threshold), read by the converter alone and
// made into the whole primary model (pseudo-PDB lines, reading log,
// translation), as a case does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "../tests/support/map_files.hpp"
#include "structure/density_map.hpp"

namespace {

using namespace mortavel;

constexpr int edge = 200;

// A ball of 10 % of the box's volume: density = radius - distance from the
// centre. Written once per process: writing the 32 MB takes longer than
// reading them.
const std::string& map_path() {
  static const std::string path = [] {
    const double radius = std::cbrt(0.1 * edge * edge * edge * 3.0 / (4.0 * std::numbers::pi));
    const testing::Grid g = testing::make_grid(edge, edge, edge, [&](int i, int j, int k) {
      const double x = i - edge / 2.0, y = j - edge / 2.0, z = k - edge / 2.0;
      return float(radius - std::sqrt(x * x + y * y + z * z));
    });
    const std::string p = (std::filesystem::temp_directory_path() / "mortavel-bench-200.mrc").string();
    std::ofstream(p, std::ios::binary) << testing::mrc_file(g, {});
    return p;
  }();
  return path;
}

void BM_ReadMrcMap(benchmark::State& state) {
  const std::string& path = map_path();
  long long npix = 0;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream sink;
    records::Outputs out{&sink, &sink, nullptr};
    const MapScan scan = read_mrc_map(in, path, 0.0f, 1.0f, out);
    npix = scan.npix;
    benchmark::DoNotOptimize(scan.points.data());
  }
  state.counters["points"] = double(edge) * edge * edge;
  state.counters["above"] = double(npix);
}
BENCHMARK(BM_ReadMrcMap)->Unit(benchmark::kMillisecond);

void BM_MapPrimaryModel(benchmark::State& state) {
  MapInput map;
  map.thresold = 0.0f;
  map.spacing = 1.0f;
  map.itypemic = 3;
  CaseHeader header;
  header.filestruct = map_path();
  int spheres = 0;
  for (auto _ : state) {
    std::ostringstream sink;
    records::Outputs out{&sink, &sink, &sink};
    PdbLog pdblog;  // public mode: the reading log is a scratch file
    const PrimaryModel m = map_primary_model(Settings{}, header, map, pdblog, out);
    spheres = m.size();
    benchmark::DoNotOptimize(m.x.data());
  }
  state.counters["spheres"] = spheres;
}
BENCHMARK(BM_MapPrimaryModel)->Unit(benchmark::kMillisecond);

}  // namespace
