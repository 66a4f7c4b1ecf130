// Probe vectors, their friction sums from solves with the factorised mobility
// supermatrix, and the change of the point the flow probes refer to.
#include "solver/friction_sums.hpp"

#include <cstddef>

namespace mortavel {

std::array<Accum, 3> mean_bead_centre(const BeadModel& beads) {
  const int n = beads.size();
  std::array<Accum, 3> mean{};
  for (int i = 0; i < n; ++i) {
    mean[0] += beads.x[i];
    mean[1] += beads.y[i];
    mean[2] += beads.z[i];
  }
  if (n > 0)
    for (auto& m : mean) m /= n;
  return mean;
}

template <class T>
std::vector<T> probe_vectors(const BeadModel& beads, const std::array<Accum, 3>& point) {
  const std::size_t n = 3 * static_cast<std::size_t>(beads.size());
  std::vector<T> u(n * probe_count, T{0});
  const std::vector<Real>* coord[3] = {&beads.x, &beads.y, &beads.z};
  for (std::size_t i = 0; i < n / 3; ++i) {
    for (int a = 0; a < 3; ++a) {
      const std::size_t row = 3 * i + static_cast<std::size_t>(a);
      u[row + n * static_cast<std::size_t>(a)] = T{1};
      for (int c = 0; c < 3; ++c) {
        const Accum xc = Accum{(*coord[c])[i]} - point[c];
        u[row + n * static_cast<std::size_t>(flow_probe(c, a))] = static_cast<T>(xc);
      }
    }
  }
  return u;
}

template std::vector<Real> probe_vectors<Real>(const BeadModel&, const std::array<Accum, 3>&);
template std::vector<Accum> probe_vectors<Accum>(const BeadModel&, const std::array<Accum, 3>&);

FrictionSums moved_sums(const FrictionSums& sums, const std::array<Accum, 3>& from,
                        const std::array<Accum, 3>& to) {
  // New probe q = sum_p t(p, q) old probe p: the identity, plus d_c times
  // translation a in the column of flow probe (c, a). New G = T^T G T.
  std::array<Accum, probe_count * probe_count> t{};
  for (int p = 0; p < probe_count; ++p) t[p + probe_count * p] = 1.0;
  for (int c = 0; c < 3; ++c)
    for (int a = 0; a < 3; ++a) t[a + probe_count * flow_probe(c, a)] = from[c] - to[c];
  FrictionSums gt;  // G T
  for (int q = 0; q < probe_count; ++q)
    for (int p = 0; p < probe_count; ++p) {
      Accum s = 0;
      for (int m = 0; m < probe_count; ++m) s += sums(p, m) * t[m + probe_count * q];
      gt(p, q) = s;
    }
  FrictionSums moved;
  for (int q = 0; q < probe_count; ++q)
    for (int p = 0; p < probe_count; ++p) {
      Accum s = 0;
      for (int m = 0; m < probe_count; ++m) s += t[m + probe_count * p] * gt(m, q);
      moved(p, q) = s;
    }
  return moved;
}

FrictionSums friction_sums(const CholeskySupermatrix& factored, const BeadModel& beads) {
  const int n = beads.size();
  const std::array<Accum, 3> mean = mean_bead_centre(beads);
  std::vector<Real> w = probe_vectors<Real>(beads, mean);
  factored.solve_half(w.data(), probe_count);
  // W^T W in double: the solutions are single precision, their products are
  // summed over 3N rows without further loss.
  const std::size_t rows = 3 * static_cast<std::size_t>(n);
  FrictionSums about_mean;
  for (int q = 0; q < probe_count; ++q) {
    const Real* wq = w.data() + rows * static_cast<std::size_t>(q);
    for (int p = 0; p <= q; ++p) {
      const Real* wp = w.data() + rows * static_cast<std::size_t>(p);
      Accum s = 0;
      for (std::size_t r = 0; r < rows; ++r) s += Accum{wp[r]} * wq[r];
      about_mean(p, q) = s;
      about_mean(q, p) = s;
    }
  }
  return moved_sums(about_mean, mean, {0.0, 0.0, 0.0});
}

std::vector<Real> rigid_motions(const BeadModel& beads) {
  const std::size_t n = 3 * static_cast<std::size_t>(beads.size());
  std::vector<Real> u(6 * n, 0.0f);
  for (std::size_t i = 0; i < n / 3; ++i) {
    const Real x = beads.x[i], y = beads.y[i], z = beads.z[i];
    for (int l = 0; l < 3; ++l) u[3 * i + static_cast<std::size_t>(l) + n * l] = 1.0f;
    // e_x x r = (0, -z, y); e_y x r = (z, 0, -x); e_z x r = (-y, x, 0).
    Real* rx = &u[3 * i + 3 * n];
    Real* ry = &u[3 * i + 4 * n];
    Real* rz = &u[3 * i + 5 * n];
    rx[1] = -z; rx[2] = y;
    ry[0] = z;  ry[2] = -x;
    rz[0] = -y; rz[1] = x;
  }
  return u;
}

std::vector<Real> rigid_motion_forces(const CholeskySupermatrix& factored,
                                      const BeadModel& beads) {
  std::vector<Real> u = rigid_motions(beads);
  factored.solve(u.data(), 6);
  return u;
}

}  // namespace mortavel
