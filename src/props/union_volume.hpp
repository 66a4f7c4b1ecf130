// The volume of a union of spheres (the primary model), computed exactly.
#pragma once

#include <memory>
#include <thread>

#include "props/sphere_view.hpp"

namespace mortavel {

// The volume of the union of the spheres, in model units cubed; NaN when a
// centre or radius is not finite, spheres of radius 0 or less count for
// nothing. Exact up to rounding: the union is cut by the power diagram of the
// spheres, and each sphere contributes its part that lies in its own power
// cell, the convex polyhedron bounded by the radical planes of the spheres
// it overlaps. That part's volume follows from the divergence theorem with a
// field that vanishes on the sphere, so only the flat faces count: each face
// adds h A / 3 - r^3 Omega / 3 (h the signed distance of its plane from the
// centre, A the area of the face within the sphere, Omega its signed solid
// angle from the centre), and the whole ball 4 pi r^3 / 3 is added when the
// centre lies inside its cell. Areas and solid angles of a face come from its
// edges in closed form. The spheres are shared among `threads` threads (0:
// every core); each sphere's part is added in the order of the spheres, so
// the result does not depend on the number of threads.
double union_volume(const SphereView& m, int threads = 0);

// The same volume, computed on a thread of its own beside the caller's other
// work (`beside`; otherwise all of it in get()). get() takes the spheres that
// the helper has not yet started, waits for it and returns the volume, the
// same number as union_volume gives. A job dropped without get() stops its
// helper after the block at hand.
class UnionVolumeJob {
 public:
  UnionVolumeJob(SphereModelCopy model, bool beside);
  UnionVolumeJob(const UnionVolumeJob&) = delete;
  UnionVolumeJob& operator=(const UnionVolumeJob&) = delete;
  ~UnionVolumeJob();
  double get();

 private:
  friend double union_volume(const SphereView& m, int threads);
  struct Work;
  std::unique_ptr<Work> work_;
  std::thread helper_;
};

}  // namespace mortavel
