// The shell models of a case: the sigma series, one shell of minibeads per
// sigma, the filling model of the smallest sigma and the surface measurements.
#pragma once

#include <optional>
#include <vector>

#include "core/numeric.hpp"
#include "model/bead_model.hpp"

namespace mortavel {

struct FillingModel {
  std::vector<Real> x, y, z, r;  // minibead centres and radii, angstrom
  Real volume = 0.0f;            // angstrom^3, from the lattice count
  Real rg = 0.0f;                // angstrom
  int size() const { return static_cast<int>(r.size()); }
};

struct Shell {
  Real sigma = 0.0f;             // minibead radius, angstrom
  std::vector<Real> x, y, z, r;  // minibead centres and radii, angstrom
  Real rg = 0.0f;                // radius of gyration of its filling model, angstrom
  Real volume = 0.0f;            // volume of its filling model, angstrom^3
  int size() const { return static_cast<int>(r.size()); }

  // The hydrodynamic bead model of the shell, lengths in angstrom. The radii
  // are those of the shell: sigma for every minibead, and their own for the
  // extra beads of a subunit structure.
  BeadModel beads() const {
    BeadModel b;
    b.x = x;
    b.y = y;
    b.z = z;
    b.r = r;
    b.unit_cm = static_cast<Real>(constants::angstrom_cm);
    return b;
  }
};

// Surface measurements of the shell of the smallest sigma (made with INTER 3).
struct SurfaceAnalysis {
  Real neff = 0.0f;      // surface-corrected number of minibeads
  Real surface = 0.0f;   // angstrom^2
  Real ratio_sv = 0.0f;  // S^1.5 / VOLFILL
  Real ratio_nf = 0.0f;  // Neff^1.5 / NFILL
  // The rotational double-sum factor derived from the surface (Factor Q),
  // when the run asked for it with a negative FACTORR.
  std::optional<float> factor_q;
};

struct ShellSeries {
  int nsigma = 0;             // as used: read, or 7 from the automatic search
  Real sigmamin = 0.0f;       // angstrom
  Real sigmamax = 0.0f;       // angstrom
  std::vector<Real> sigma;    // the series, largest first
  std::vector<Shell> shells;  // one per sigma, same order
  FillingModel filling;       // the filling model of the smallest sigma
  std::optional<SurfaceAnalysis> surface;  // set only when it was measured
};

}  // namespace mortavel
