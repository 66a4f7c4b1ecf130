// Covolume of a rigid sphere model by Monte Carlo (COVOL): the volume of the
// positions of a second, randomly oriented copy at which it overlaps the
// first, from 10 subsets of trials whose spread gives the error.
#pragma once

#include <optional>

#include "core/numeric.hpp"
#include "props/random_state.hpp"
#include "props/sphere_view.hpp"
#include "records/progress.hpp"

namespace mortavel {

// The largest model the simulation takes.
constexpr int covol_max_beads = 6000;
// The seed that the driver passes before every call; it matters only at the
// first refill of the run's generator.
constexpr int covol_seed = 654321;

struct CovolEstimate {
  Real covolume = 0.0f;  // model units cubed
  Real error = 0.0f;
};

// COVOL. Returns nothing when the model has more than 6000 beads (the caller
// reports it) or when fewer than 10 trials leave the subsets empty. Every trial takes 6 numbers from the generator. Body A is
// indexed in a uniform cell grid, so each bead of the moved copy meets only
// the beads of A within reach; the overlap verdict of every trial is the one
// of the full pair scan. `progress` (a terminal, or null) shows the trials done.
// The trials are tested on `threads` threads (0: every core) with the numbers
// that one thread would draw for them, so the estimate and the generator's
// state after it are those of one thread.
std::optional<CovolEstimate> covolume(const SphereView& m, long trials, int seed, RandomState& rng,
                                      records::Progress* progress = nullptr, int threads = 0);

// The same simulation with the full scan of every bead pair in every trial.
std::optional<CovolEstimate> covolume_direct(const SphereView& m, long trials, int seed,
                                             RandomState& rng, records::Progress* progress = nullptr,
                                             int threads = 0);

}  // namespace mortavel
