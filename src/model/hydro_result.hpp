// What one solver call takes besides the model (the physical constants) and
// what it leaves: the results record, reduced and in physical units.
#pragma once

#include <array>

#include "core/numeric.hpp"

namespace mortavel {

// Set by the caller before every solver call; used only for the conversion of
// the reduced results into physical units.
struct PhysicalConstants {
  Real t = 293.0f;       // K
  Real eta = 0.01f;      // poise
  Real unit_cm = 1e-8f;  // cm per model unit
  Real mw = 0.0f;        // g/mol
  Real buoyancy = 0.0f;  // 1 - vbar*rho
};

// Results of one solver call. Reduced fields: lengths in the model unit,
// friction divided by 6*pi*eta0. Tensors are stored column by column.
struct HydroResult {
  std::array<Real, 3> centre_of_mass{};
  Real rg = 0.0f;
  Real volume = 0.0f;
  Real dt = 0.0f;
  Real translational_friction = 0.0f;
  std::array<Real, 3> centre_of_diffusion{};
  Real intrinsic_viscosity = 0.0f;
  Real scheraga_mandelkern = 0.0f;
  std::array<Real, 3> viscosity_centre{};
  std::array<Real, 3> eigenvalues{};  // of Drr, ascending
  Real dr = 0.0f;
  Real anisotropy = 0.0f;
  std::array<Real, 5> relaxation_constants{};
  std::array<Real, 5> relaxation_times{};
  Mat3 dtt{};  // translational diffusion tensor about the centre of diffusion
  Mat3 drt{};  // rotation-translation coupling tensor about the centre of diffusion
  Mat3 drr{};  // rotational diffusion tensor

  // What the method of the call did not compute, so that no report shows a
  // value left over from another calculation: the double sums give no Dtt
  // and Drt, the iterative method no viscosity, and the double sums no
  // rotation for beads on one line (their free-bead rotational friction is
  // singular). `converged` is false when the iterative method stopped at its
  // maximum number of blocks.
  bool tensors_computed = true;
  bool viscosity_computed = true;
  bool rotation_defined = true;
  bool converged = true;

  // Physical values, converted at the end of every call.
  struct Physical {
    Real rg_cm = 0.0f;
    Real volume_cm3 = 0.0f;
    Real dt = 0.0f;                      // cm2/s
    Real s = 0.0f;                       // svedberg
    std::array<Real, 3> eigenvalues{};   // s-1
    std::array<Real, 5> tau{};           // s
    Real intrinsic_viscosity = 0.0f;     // cm3/g
    Real scheraga_mandelkern = 0.0f;     // dimensionless, the reduced value
  } phys;

  // Mean of the three physical rotational eigenvalues: the reported Dr.
  Real mean_rotational() const {
    return (phys.eigenvalues[0] + phys.eigenvalues[1] + phys.eigenvalues[2]) / 3.0f;
  }
};

}  // namespace mortavel
