// Building the cell grid: a counting sort of the point indices by cell.
#include "core/cell_grid.hpp"

#include <algorithm>
#include <cmath>

namespace mortavel {

CellGrid::CellGrid(std::span<const Real> x, std::span<const Real> y, std::span<const Real> z,
                   double cell)
    : count_(static_cast<int>(x.size())) {
  if (count_ == 0) {
    start_.assign(2, 0);
    return;
  }
  const std::array<std::span<const Real>, 3> c{x, y, z};
  std::array<double, 3> lo{}, hi{};
  for (int a = 0; a < 3; ++a) {
    const auto [mn, mx] = std::minmax_element(c[a].begin(), c[a].end());
    lo[a] = *mn;
    hi[a] = *mx;
    // Points without a finite extent (a NaN or an infinity among them) go
    // to one cell along that axis: every search then visits them all, which
    // is the full scan, and no count is made from a span that has none.
    if (!std::isfinite(hi[a] - lo[a])) lo[a] = hi[a] = 0.0;
  }
  origin_ = lo;

  // About two cells per point at most: a sparse model in a large box must not
  // cost a huge empty grid.
  const long long cap = 2LL * count_ + 64;
  double h = cell > 0.0 && std::isfinite(cell) ? cell : 1.0;
  for (;;) {
    long long total = 1;
    for (int a = 0; a < 3; ++a) {
      const double span = (hi[a] - lo[a]) / h;  // finite and not negative
      n_[a] = static_cast<int>(std::min(std::floor(span) + 1.0, 1.0e6));
      total *= n_[a];
    }
    if (total <= cap) break;
    h *= 1.26;
  }
  inverse_cell_ = 1.0 / h;

  const long long ncell = static_cast<long long>(n_[0]) * n_[1] * n_[2];
  std::vector<long long> cell_of(count_);
  start_.assign(ncell + 1, 0);
  for (int p = 0; p < count_; ++p) {
    const long long id =
        (static_cast<long long>(index(2, z[p])) * n_[1] + index(1, y[p])) * n_[0] + index(0, x[p]);
    cell_of[p] = id;
    ++start_[id + 1];
  }
  for (long long q = 0; q < ncell; ++q) start_[q + 1] += start_[q];
  item_.resize(count_);
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int p = 0; p < count_; ++p) item_[fill[cell_of[p]]++] = p;
}

}  // namespace mortavel
