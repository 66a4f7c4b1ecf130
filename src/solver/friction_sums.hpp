// The sums of the friction supermatrix that the direct method reports, taken
// from solves with the mobility supermatrix instead of from its inverse.
//
// Every term of the 6x6 friction matrix about the origin and every sum of the
// intrinsic viscosity is a bilinear form u^T B^-1 v of twelve probe vectors:
// the three unit translations (e_a on every bead) and the nine linear flows
// (x_c e_a on every bead). With B = U^T U and W = U^-T [u_1 .. u_12], they
// are the entries of the 12x12 matrix W^T W.
#pragma once

#include <array>
#include <vector>

#include "core/numeric.hpp"
#include "model/bead_model.hpp"
#include "solver/cholesky_supermatrix.hpp"

namespace mortavel {

constexpr int probe_count = 12;
// Probe a (0..2): e_a on every bead. Probe flow_probe(c, a): x_c e_a on every
// bead, x_c the coordinate c of the bead about the point the sums refer to.
constexpr int flow_probe(int c, int a) { return 3 + 3 * c + a; }

// G(p, q) = u_p^T B^-1 u_q for the twelve probe vectors.
struct FrictionSums {
  std::array<Accum, probe_count * probe_count> g{};
  Accum operator()(int p, int q) const { return g[p + probe_count * q]; }
  Accum& operator()(int p, int q) { return g[p + probe_count * q]; }
};

// The mean of the bead centres, in double: the point the probes are taken
// about for the solves.
std::array<Accum, 3> mean_bead_centre(const BeadModel& beads);

// The twelve probe vectors with coordinates about `point`, column after
// column (3N reals each, component k of bead i at 3i + k).
template <class T>
std::vector<T> probe_vectors(const BeadModel& beads, const std::array<Accum, 3>& point);

// The same sums with the flow probes taken about `to` instead of `from`:
// x_c - to_c = (x_c - from_c) + (from_c - to_c), expanded in double.
FrictionSums moved_sums(const FrictionSums& sums, const std::array<Accum, 3>& from,
                        const std::array<Accum, 3>& to);

// The sums about the origin from the factorised mobility supermatrix. The
// solves are made with the flow probes about the mean bead centre, where
// they are of the size of the model, and then referred to the origin in
// double. Shell models start at 0 on every axis, far from their centre; with
// the probes about the origin the single-precision solutions carry that
// offset, and on a 2000-bead shell the relaxation times came out 7e-6 off
// the double-precision evaluation instead of within its rounding to single
// precision.
FrictionSums friction_sums(const CholeskySupermatrix& factored, const BeadModel& beads);

// The six rigid motions of the model, column after column: translations
// along x, y, z and rotations about x, y, z through the origin (bead i moves
// with e_l x r_i).
std::vector<Real> rigid_motions(const BeadModel& beads);

// The bead forces of the six rigid motions, B^-1 u, in the layout of
// rigid_motions(), from solves with the factor.
std::vector<Real> rigid_motion_forces(const CholeskySupermatrix& factored,
                                      const BeadModel& beads);

}  // namespace mortavel
