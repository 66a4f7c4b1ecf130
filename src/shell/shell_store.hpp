// The sigma series, the shell store, the filling model and the property table
// of a case.
#pragma once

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

struct ShellStore {
  std::vector<Real> sigma;    // the series, largest first
  std::vector<Shell> shells;  // one per sigma, same order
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
