// Scattering form factor P(h) and distance distribution p(r) of a model made
// of spheres (DISCAT), in two modes: 1 treats every element as a uniform
// sphere, 2 as a point.
#pragma once

#include <span>
#include <vector>

#include "core/numeric.hpp"
#include "props/sphere_view.hpp"

namespace mortavel {

constexpr int discat_nhmax = 500;   // h values
constexpr int discat_nsmax = 1000;  // distance intervals

// Squared form factor of a uniform sphere, Phi(x)^2 with
// Phi = 3 (sin x - x cos x) / x^3; 1 - x^2/5 below x = 1e-4. Evaluated in
// double: in single precision the difference sin x - x cos x loses most of its
// digits for the small x of the Guinier region.
double sphere_form_factor_squared(double x);
// sin x / x; 1 - x^2/6 below x = 1e-4.
double sinc_of(double x);

// The h grid h_k = k * hmax / (nh - 1), k = 0..nh-1, evaluated in double and
// stored in single precision. A single value (nh = 1) is h = 0, the first
// value of every grid.
std::vector<Real> h_grid(int nh, double hmax_per_cm);

// The double sums of P(h) before normalisation, at every h of the list:
//   spheres: sum_i sum_j w_i w_j |Phi(h a_i L)| |Phi(h a_j L)| sinc_of(h d_ij L), w = a^3;
//   points:  sum_i sum_j sinc_of(h d_ij L).
// On a uniform grid starting at 0 (every grid that the program builds) the
// per-element form factors are computed once per h, and sin(k theta) of a pair
// follows for all k from one sine and cosine by the angle-addition recurrence
// (in double); other lists take the direct sums. The pairs are shared among
// `threads` threads (0: every core) in fixed blocks whose sums are added in
// order, so the result does not depend on the number of threads.
std::vector<double> scattering_sums(const SphereView& m, Real unit_cm, std::span<const Real> h,
                                    bool spheres, int threads = 0);
// The same sums pair by pair and h by h, as the plain double loop does them.
std::vector<double> scattering_sums_direct(const SphereView& m, Real unit_cm,
                                           std::span<const Real> h, bool spheres);

// The point sums sum_i sum_j sinc_of(h d_ij L) of mode 2 from a fine
// histogram of the pair distances: each pair counts in a bin of width
// `bin_step_radians` / (largest h L) and enters the sine sums at the mean
// distance of its bin, so the cost is one pass over the pairs plus one sine
// per bin and h. With the mean distance, the error of a bin of width delta is
// at most (h delta)^2 / 24 per pair (the second derivative of sinc is at most
// 1/3 and the spread of the distances about their mean at most delta^2 / 4),
// so the default step 0.01 keeps the normalised P(h) within 5e-6 of the
// direct sum. A model whose bins would outnumber its pairs (or 2^24) takes
// the exact sums instead.
constexpr double point_bin_step_radians = 0.01;
std::vector<double> point_scattering_sums(const SphereView& m, Real unit_cm, std::span<const Real> h,
                                          double bin_step_radians = point_bin_step_radians,
                                          int threads = 0);

// Mode 2 in one pass over the pairs: the point sums of P(h) as above, and the
// counts of the p(r) histogram, whose interval of a pair is
// trunc(d * ns * 0.999999 / rmax) (a distance equal to rmax stays in the
// last one; longer ones are not counted): interval_counts[0] starts with the
// N self-distances, and every pair adds 2. The counts are exact: the pairs of
// a fine bin that lies inside one interval are counted there together, the
// others one by one. The pairs are shared among `threads` threads (0: every
// core) in fixed blocks added in order, so the result does not depend on the
// number of threads.
struct PointSums {
  std::vector<double> p_h;              // one per h (nh 0: empty)
  std::vector<double> interval_counts;  // one per interval (ns 0: empty)
};
PointSums point_sums(const SphereView& m, Real unit_cm, std::span<const Real> h, int ns,
                     double rmax, double bin_step_radians = point_bin_step_radians,
                     int threads = 0);

// PRSPH: the distance distribution between the points of the uniform spheres
// of the model, at the centres of the `ns` intervals of [0, rmax] (model
// units; the result in model units^-1). A pair visits only the intervals that
// its distance plus or minus the sum of the radii can reach; the pairs are
// shared among `threads` threads (0: every core) as for scattering_sums.
std::vector<double> distance_distribution(const SphereView& m, double rmax, int ns,
                                          int threads = 0);
// The same, every pair at every interval.
std::vector<double> prsph_direct(const SphereView& m, double rmax, int ns);

struct ScatteringTables {
  int mode = 1;             // 1 spheres, 2 points
  std::vector<Real> h;      // the h values of P(h), cm^-1
  std::vector<double> p_h;  // P(h), normalised, one per h
  int ns = 0;               // intervals of p(r) asked for
  double delta_cm = 0.0;    // their width (0 without intervals)
  std::vector<Real> p_r;    // p(r) in cm^-1, as printed, one per interval
};

// DISCAT: checks the mode and the sizes (stopping the run with the program's
// message on the console) and computes the tables, which the results file
// shows (write_scattering_tables). `h` holds nh values (cm^-1)
// when nh > 0; rmax is in model units.
ScatteringTables scattering_tables(int itype, const SphereView& m, Real unit_cm, int nh,
                                   std::span<const Real> h, int ns, Real rmax);

}  // namespace mortavel
