// The solver entry: size checks, dispatch on the calculation type, the
// reduced results line and the conversion to physical units.
#include "solver/vanto.hpp"

#include <algorithm>
#include <cstdio>  // for snprintf
#include <fstream>
#include <optional>
#include <string>

#include "core/constants.hpp"
#include "core/units.hpp"
#include "records/free_output.hpp"
#include "records/run_stop.hpp"
#include "solver/direct_method.hpp"
#include "solver/double_sum.hpp"
#include "solver/iterative.hpp"
#include "solver/supermatrix.hpp"

namespace mortavel {

using records::To;

namespace {

// MemAvailable of /proc/meminfo in bytes, when the system tells it.
std::optional<long long> available_memory_bytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kb = 0;
  std::string unit;
  while (in >> key >> kb) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return kb * 1024;
  }
  return std::nullopt;
}

std::string gigabytes(long long bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / 1.0e9);
  return text;
}

// Stops the case when the supermatrix of n beads (packed reals) would not
// fit: in --max-memory when it is given, else in the memory the system has
// available beyond the `held` reals the solver already holds.
void check_supermatrix_memory(const SolverFlags& flags, int n, int ind, long long packed,
                              long long held) {
  const long long need = packed * static_cast<long long>(sizeof(Real));
  long long room = 0;
  std::string whose;
  if (flags.max_memory_bytes) {
    room = *flags.max_memory_bytes;
    whose = "the limit set by --max-memory";
  } else {
    const std::optional<long long> available = available_memory_bytes();
    if (!available) return;
    room = *available + std::max(held, 0LL) * static_cast<long long>(sizeof(Real));
    whose = "the memory available (MemAvailable of /proc/meminfo)";
  }
  if (need <= room) return;
  std::string text = " *** ERROR: the supermatrix of a model of " + std::to_string(n) +
                     " beads needs " + gigabytes(need) + " (" + std::to_string(packed) +
                     " single-precision reals),\n     more than " + whose + ", " +
                     gigabytes(room) + ".\n";
  text += ind == 4 ? "     The iterative method (--inter 4) stores the supermatrix; use --inter 1,\n"
                     "     whose block conjugate gradients need memory in proportion to N, or "
                     "lower --max-beads.\n"
                   : "     Use --solver auto or cg (block conjugate gradients, memory in proportion "
                     "to N),\n     or lower --max-beads.\n";
  text += "     The case stops here, without results.\n";
  throw CaseStop(RunStop::with_text(To::Console | To::Log | To::Res, std::move(text)));
}

}  // namespace

ReducedValues reduced_values(const HydroResult& r) {
  return {r.dt, r.dr, 1.0f / (6.0f * r.dr), r.relaxation_times, r.intrinsic_viscosity};
}

SolverFlags solver_flags(const Settings& s) {
  SolverFlags f;
  f.ivolg = s.ivolg;
  f.ivolr = s.ivolr;
  f.ivolv = s.ivolv;
  f.interaction = s.inter;
  f.path = s.solver;
  f.factort = s.factort;
  f.factorr = s.factorr;
  f.factorv = s.factorv;
  f.iter_tolerance = s.iter_tolerance;
  f.iter_per_block = s.iter_per_block;
  f.iter_max_blocks = s.iter_max_blocks;
  f.max_beads = s.max_beads;
  f.max_memory_bytes = s.max_memory_bytes;
  return f;
}

void to_physical(const PhysicalConstants& pc, HydroResult& result) {
  const Accum length = pc.unit_cm;
  const Accum length3 = length * length * length;
  const DiffusionUnits units{Accum{pc.t} * constants::boltzmann_solver,
                            Accum{pc.eta} * constants::six_pi_solver, length};
  auto& phys = result.phys;
  phys.rg_cm = static_cast<Real>(result.rg * length);
  phys.volume_cm3 = static_cast<Real>(result.volume * length3);
  const Accum dt = result.dt * units.factor(1);
  phys.dt = static_cast<Real>(dt);
  for (int k = 0; k < 3; ++k)
    phys.eigenvalues[k] = static_cast<Real>(result.eigenvalues[k] * units.factor(3));
  for (int k = 0; k < 5; ++k) phys.tau[k] = static_cast<Real>(result.relaxation_times[k] / units.factor(3));
  // A negative molecular weight means "unknown": the viscosity is then given
  // per mole of particles and the sedimentation coefficient is not defined.
  const Accum vis = result.intrinsic_viscosity * length3 * constants::avogadro;
  phys.intrinsic_viscosity = static_cast<Real>(pc.mw >= 0 ? vis / pc.mw : vis);
  phys.s = pc.mw >= 0 && pc.buoyancy >= 0
               ? static_cast<Real>(Accum{pc.mw} * pc.buoyancy * dt /
                                   (Accum{pc.t} * constants::gas_constant) * 1.0e13)
               : -1.0f;
  phys.scheraga_mandelkern = result.scheraga_mandelkern;
}

void solve_hydrodynamics(const SolverFlags& flags, BeadModel& beads, const PhysicalConstants& pc,
           PackedSupermatrix& a, SolverState& state, HydroResult& result,
           SolverNotes& notes) {
  const int n = beads.size();
  const int ind = inter_of(flags.interaction);
  // The iterative method's estimates array holds 3*NDIM forces per motion;
  // NDIM is fixed here, so this guards against a change of the constant.
  if (ind == 4 && constants::ndim > 20000) {
    throw RunStop(To::Console,
                  "('*** ERROR IN SUBROUTINE VANTO:',' DIMENSION NMX=',I6,"
                  "' SHOULD BE EQUAL OR GREATER NDIM=',I6)",
                  {20000, constants::ndim});
  }
  const long long packed = PackedSupermatrix::packed_size(3LL * n);
  const long long capacity =
      flags.max_beads ? PackedSupermatrix::packed_size(3LL * *flags.max_beads) : a.capacity();
  if (ind != 3 && packed > capacity) {
    throw RunStop(To::Console,
                  "(' N=',I5,' requires a dimension of',I10,' for the supermatrix',/,"
                  "' The maximum dimension is',I10,/,"
                  "' You must reduce the number of elements in the model',/,"
                  "' See the User Guide for this program')",
                  {n, packed, capacity});
  }
  // The paths that store the supermatrix: its memory is checked before it
  // is taken, so that a shell that cannot fit stops with a message instead
  // of the system ending the program.
  const bool factorised = (ind == 0 || ind == 1) && path_for(flags.path, n) == SolverPath::Cholesky;
  const bool packed_store = ind == 4 || ((ind == 0 || ind == 1) && path_for(flags.path, n) == SolverPath::Packed);
  if (factorised || packed_store) {
    if (flags.max_beads) {
      a.raise_capacity(capacity);
      state.mobility.raise_capacity(capacity);
    }
    const long long held = static_cast<long long>(factorised ? state.mobility.reserved_reals() : a.reserved_reals());
    check_supermatrix_memory(flags, n, ind, packed, held);
  }

  switch (ind) {
    case 0:
    case 1:
    case 9: {
      solve_direct_method(flags, beads, a, state, result, notes);
      result.tensors_computed = true;
      result.viscosity_computed = true;
      result.rotation_defined = true;
      result.converged = true;
      notes.push_back(DirectSolved{reduced_values(result)});
      break;
    }
    case 2:
    case 3:
      solve_by_double_sums(flags, beads, result, notes);
      break;
    case 4: {
      iterative_method(flags, beads, a, state, result, notes);
      notes.push_back(IterativeSolved{reduced_values(result)});
      break;
    }
    default:
      throw RunStop::with_text(To::Console, records::free_line({" ERROR IND=", ind, " NOT EQUAL 0, 1, 2, 3, 4 or 9"}));
  }
  to_physical(pc, result);
}

}  // namespace mortavel
