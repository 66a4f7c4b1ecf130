// Density maps at the size of real ones: a 200^3 MRC map (8 million points,
// about 10 % of them above the threshold), read by the converter alone and
// made into the whole primary model (pseudo-PDB lines, reading log,
// translation), as a case does. And a PIXBIT file at the voxel capacity.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/map_files.hpp"
#include "records/framed_records.hpp"
#include "report/structure_report.hpp"
#include "structure/density_map.hpp"
#include "structure/pixbit.hpp"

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
    StructureNotes notes;
    const MapScan scan = read_mrc_map(in, path, 0.0f, 1.0f, notes);
    npix = scan.npix;
    benchmark::DoNotOptimize(scan.points.data());
  }
  state.counters["points"] = double(edge) * edge * edge;
  state.counters["above"] = double(npix);
}
BENCHMARK(BM_ReadMrcMap)->Unit(benchmark::kMillisecond);

// The reading log of public mode: formatted, then kept in memory.
class MemoryFiles final : public StructureFiles {
 public:
  std::ostream& open_reading_log() override {
    log_.str("");
    return log_;
  }
  std::string reading_log_name() const override { return "pdblog001.txt"; }
  std::ostream& open_pseudo_pdb(const std::string&) override { return log_; }
  void close_pseudo_pdb() override {}

 private:
  std::ostringstream log_;
};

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
    StructureNotes notes;
    MemoryFiles files;
    const PrimaryModel m = map_primary_model(header, map, notes);
    write_structure_notes(notes, false, files, out);
    spheres = m.size();
    benchmark::DoNotOptimize(m.x.data());
  }
  state.counters["spheres"] = spheres;
}
BENCHMARK(BM_MapPrimaryModel)->Unit(benchmark::kMillisecond);

// A voxelised ball in a box of 92^3 voxels of 0.7 A (778,688 voxels, the
// most a PIXBIT file may hold is 800,000), about half of them set: the
// reader alone, each voxel's centre checked against the three decimals of
// the pseudo-PDB text.
std::string ball_pixbit() {
  constexpr int n = 92;
  constexpr float spacing = 0.7f;
  std::ostringstream f;
  records::FramedWriter w(f);
  const float box = n * spacing;
  w.write_reals(std::vector<float>{box, box, box, spacing});
  std::vector<std::uint8_t> bytes((n * n * n + 7) / 8, 0);
  std::size_t v = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i, ++v) {
        const double x = i - n / 2.0 + 0.5, y = j - n / 2.0 + 0.5, z = k - n / 2.0 + 0.5;
        if (x * x + y * y + z * z <= 45.0 * 45.0) bytes[v / 8] |= std::uint8_t(0x80u >> (v % 8));
      }
  for (std::uint8_t b : bytes) w.write_record(std::span<const std::uint8_t>(&b, 1));
  return f.str();
}

void BM_ReadPixbit(benchmark::State& state) {
  static const std::string file = ball_pixbit();
  int npix = 0;
  for (auto _ : state) {
    std::istringstream in(file);
    StructureNotes notes;
    const PixbitGrid g = read_pixbit(in, "ball.pix", notes);
    npix = g.npix;
    benchmark::DoNotOptimize(g.centres.data());
  }
  state.counters["set voxels"] = npix;
}
BENCHMARK(BM_ReadPixbit)->Unit(benchmark::kMillisecond);

}  // namespace
