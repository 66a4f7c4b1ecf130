// Writes a PIXBIT voxel file of a sphere: the voxels whose centres lie within
// the radius of the box centre are set. Used to make the bundled example and
// the test fixtures.
//
//   make_sphere_pixbit OUT RADIUS SPACING [BOX]
//
// BOX (angstrom) defaults to 2*RADIUS + 2*SPACING; the grid counts follow
// the reader's rule, round(length/spacing + 0.45) truncated. The file holds
// every voxel: one more byte record when the count is not a multiple of 8.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <vector>

#include "records/framed_records.hpp"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: make_sphere_pixbit OUT RADIUS SPACING [BOX]\n";
    return 2;
  }
  const float radius = std::strtof(argv[2], nullptr);
  const float spacing = std::strtof(argv[3], nullptr);
  const float box = argc > 4 ? std::strtof(argv[4], nullptr) : 2 * radius + 2 * spacing;
  if (!(radius > 0) || !(spacing > 0) || !(box > 0)) {
    std::cerr << "make_sphere_pixbit: RADIUS, SPACING and BOX must be positive\n";
    return 2;
  }
  const int n = static_cast<int>(box / spacing + 0.45f);
  const double centre = 0.5 * n * spacing;
  std::vector<std::uint8_t> bytes((static_cast<std::size_t>(n) * n * n + 7) / 8, 0);
  std::size_t v = 0;
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i, ++v) {
        const double x = (i - 0.5) * spacing - centre;
        const double y = (j - 0.5) * spacing - centre;
        const double z = (k - 0.5) * spacing - centre;
        if (x * x + y * y + z * z <= double(radius) * radius)
          bytes[v / 8] |= static_cast<std::uint8_t>(0x80u >> (v % 8));
      }
  std::ofstream out(argv[1], std::ios::binary);
  if (!out) {
    std::cerr << "make_sphere_pixbit: cannot create " << argv[1] << '\n';
    return 1;
  }
  mortavel::records::FramedWriter w(out);
  const float head[4] = {box, box, box, spacing};
  w.write_reals(head);
  for (std::uint8_t b : bytes) w.write_record({&b, 1});
  return out ? 0 : 1;
}
