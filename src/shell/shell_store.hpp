// The sigma series, the shell store, the filling model and the property table
// of a case.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

struct Shell {
  Real sigma = 0.0f;             // minibead radius, angstrom
  std::vector<Real> x, y, z, r;  // minibead centres and radii, angstrom
  Real rg = 0.0f;                // radius of gyration of its filling model, angstrom
  Real volume = 0.0f;            // volume of its filling model, angstrom^3
  int size() const { return static_cast<int>(r.size()); }
};

// Surface measurements of the shell of the smallest sigma (made with INTER 3).
struct SurfaceAnalysis {
  Real neff = 0.0f;      // surface-corrected number of minibeads
  Real surface = 0.0f;   // angstrom^2
  Real ratio_sv = 0.0f;  // S^1.5 / VOLFILL
  Real ratio_nf = 0.0f;  // Neff^1.5 / NFILL
};

struct ShellStore {
  std::vector<Real> sigma;    // the series, largest first
  std::vector<Shell> shells;  // one per sigma, same order
  std::optional<SurfaceAnalysis> surface;  // set only when it was measured
};

struct FillingModel {
  std::vector<Real> x, y, z, r;  // minibead centres and radii, angstrom
  Real volume = 0.0f;            // angstrom^3, from the lattice count
  Real rg = 0.0f;                // angstrom
  int size() const { return static_cast<int>(r.size()); }
};

// One row per property, one column per sigma.
struct PropertyTable {
  std::vector<std::string> names;          // 30 characters each
  std::vector<std::vector<Real>> values;   // values[p][k]
};

}  // namespace mortavel
