// The hydrodynamic bead model the solver works on, the physical constants of a
// solver call, the results record and the final property vector.
#pragma once

#include <array>
#include <vector>

#include "core/constants.hpp"
#include "core/numeric.hpp"

namespace mortavel {

struct BeadModel {
  std::vector<Real> x, y, z, r;  // centres and radii, in the model's unit of length
  Real unit_cm = static_cast<Real>(constants::angstrom_cm);  // cm per model unit

  int size() const { return static_cast<int>(r.size()); }
  void clear() { x.clear(); y.clear(); z.clear(); r.clear(); }
  void add(Real bx, Real by, Real bz, Real br) {
    x.push_back(bx); y.push_back(by); z.push_back(bz); r.push_back(br);
  }
};

// Set by the caller before every solver call; used only for the conversion of
// the reduced results into physical units.
struct PhysicalConstants {
  Real t = 293.0f;       // K
  Real eta = 0.01f;      // poise
  Real unit_cm = 1e-8f;  // cm per model unit
  Real mw = 0.0f;        // g/mol
  Real buoyancy = 0.0f;  // 1 - vbar*rho
};

// Results of the last solver call. Reduced fields: lengths in the model unit,
// friction divided by 6*pi*eta0. Tensors are stored column by column.
struct HydroResult {
  std::array<Real, 3> centre_of_mass{};
  Real rg = 0.0f;
  Real volume = 0.0f;
  Real dt = 0.0f;
  Real translational_friction = 0.0f;
  std::array<Real, 3> centre_of_diffusion{};
  Real vis = 0.0f;
  Real scheraga_mandelkern = 0.0f;
  std::array<Real, 3> viscosity_centre{};
  std::array<Real, 3> eigenvalues{};  // of Drr, ascending
  Real dr = 0.0f;
  Real del = 0.0f;
  std::array<Real, 5> relaxation_constants{};
  std::array<Real, 5> tim{};
  Mat3 dtt{};  // translational diffusion tensor about the centre of diffusion
  Mat3 drt{};  // rotation-translation coupling tensor about the centre of diffusion
  Mat3 drr{};  // rotational diffusion tensor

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
};

// The eleven reported properties of a case.
struct FinalProperties {
  Real dt = 0.0f;        // cm2/s
  Real dr = 0.0f;        // s-1, mean of the three eigenvalues
  Real rg = 0.0f;        // cm
  Real volume = 0.0f;    // cm3
  std::array<Real, 5> tau{};  // s
  Real s = 0.0f;         // svedberg
  Real intrinsic_viscosity = 0.0f;  // cm3/g
};

}  // namespace mortavel
