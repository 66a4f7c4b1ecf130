// Full-scan filling and shell models, for checking the indexed builders.
#include "shell/shell_direct.hpp"

#include "records/run_stop.hpp"
#include "shell/filling_model.hpp"

namespace mortavel {

void fill_model_by_scan(Real sigma, const PrimaryModel& primary, FillingModel& fill) {
  const FillLattice lat = FillLattice::in_box(sigma, primary.box);
  // The whole model is reset, so volume and Rg from an earlier call cannot survive.
  fill = FillingModel{};
  long long ntried = 0;
  for (int kz = 1; kz <= lat.nz; ++kz) {
    for (int jy = 1; jy <= lat.ny; ++jy) {
      for (int ix = 1; ix <= lat.nx; ++ix) {
        ++ntried;
        const auto [x, y, z] = lat.point(ix, jy, kz);
        if (!is_inside_primary_by_scan(x, y, z, primary)) continue;
        fill.x.push_back(x);
        fill.y.push_back(y);
        fill.z.push_back(z);
        // Checked after the push, so the stop comes at capacity plus one, matching the indexed
        // builder.
        if (fill.x.size() > static_cast<std::size_t>(constants::filling_capacity)) {
          throw RunStop(records::Console,
                        "(' ERROR: NUMBER OF BEADS IN INITIAL FILLING MODEL=',I6,' GREATER THAN "
                        "PROGRAM DIMENSION =',I7)",
                        {static_cast<int>(fill.x.size()), constants::filling_capacity});
        }
      }
    }
  }
  // `ntried` counts every lattice point, inside or not, so the volume is the inside share times
  // the box.
  finish_filling(sigma, ntried, primary.box, fill);
}

int cut_rough_shell_by_scan(Real sigma, int limit, const PrimaryModel& primary,
                            FillingModel& fill, BeadModel& beads) {
  fill_model_by_scan(sigma, primary, fill);
  beads.clear();
  const Real reach = 2.2f * sigma;
  const int nfill = fill.size();
  int nshell = 0;
  for (int i = 0; i < nfill; ++i) {
    int count = 0;
    // The scan includes i itself, so an inner minibead counts 12 neighbours plus itself, 13.
    for (int j = 0; j < nfill; ++j) {
      if (within_reach(fill.x[i], fill.y[i], fill.z[i], fill.x[j], fill.y[j], fill.z[j], reach)) {
        ++count;
      }
    }
    if (count > 12) continue;
    // Returns -1 as soon as the count passes `limit`, leaving `beads` partly filled.
    if (++nshell > limit) return -1;
    beads.add(fill.x[i], fill.y[i], fill.z[i], sigma);
  }
  return nshell;
}

}  // namespace mortavel
