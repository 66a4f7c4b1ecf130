// Surface analysis of the smallest shell.
#include "shell/surface.hpp"

#include <cmath>

#include "core/cell_grid.hpp"

namespace mortavel {

std::vector<int> touching_neighbours(const Shell& shell) {
  const int n = shell.size();
  const Real two_sigma = 2.0f * shell.sigma;
  // In a close-packed lattice of spacing 2 sigma this takes the touching
  // neighbours only: the next ones are 2*sqrt(2) sigma away.
  const Real limit = 1.1f * (two_sigma * two_sigma);
  const CellGrid grid(shell.x, shell.y, shell.z, std::sqrt(static_cast<double>(limit)));
  std::vector<int> count(n, 0);
  for (int i = 0; i < n; ++i) {
    const Real xi = shell.x[i], yi = shell.y[i], zi = shell.z[i];
    grid.find(xi, yi, zi, std::sqrt(static_cast<double>(limit)), [&](int j) {
      if (j == i) return false;
      const Real dx = xi - shell.x[j];
      const Real dy = yi - shell.y[j];
      const Real dz = zi - shell.z[j];
      if (dx * dx + dy * dy + dz * dz <= limit) ++count[i];
      return false;
    });
  }
  return count;
}

SurfaceAnalysis surface_analysis(const Settings& settings, const std::string& title, Real aer,
                                 const Shell& shell, const FillingModel& fill,
                                 records::Outputs& out) {
  SurfaceAnalysis s;
  const Real sigma = shell.sigma;
  // A minibead counts by its missing share of the 12 neighbours of a
  // close-packed lattice.
  // Summed in single precision, as the other surface quantities are.
  Real neff = 0.0f;
  for (int n : touching_neighbours(shell)) neff += static_cast<Real>(12 - n) / 12.0f;
  s.neff = neff;

  const int nfill = fill.size();
  const bool is_subunit = settings.kind == InputKind::Subunits;
  if (!is_subunit) {
    const Real two_sigma = 2.0f * sigma;
    s.surface = s.neff * (two_sigma * two_sigma);  // (2 sigma)^2: area of one surface minibead
    s.ratio_sv = std::pow(s.surface, 1.5f) / fill.volume;
    s.ratio_nf = std::pow(s.neff, 1.5f) / static_cast<Real>(nfill);
    if (settings.internal) {
      records::emit(out, records::Console | records::Log,
                    "(' Data for shell with smallest sigma: ',F6.2,/,'     Number of minibeads in "
                    "filling model: ',I6,/,'     Volume of filling model: ',F9.0,/,'     Number of "
                    "shell minibeads :',I6,/,'     Surface-corrected number of minibeads :',F9.1,/,"
                    "'     Surface :',F9.1,/,'     Ratio S-V :',F7.3,/,'     Ratio Neff-Nfill (rh0) "
                    ":',F7.3,/)",
                    {sigma, nfill, fill.volume, shell.size(), s.neff, s.surface, s.ratio_sv,
                     s.ratio_nf});
    }
  }
  // For subunit structures only Neff is measured: the filling fields, S and
  // the ratios are shown as they stand (zero when not computed).
  records::emit(out, records::Log,
                "(A20,2(2X,F5.2),2X,I6,F6.1,2X,F8.1,2X,I5,2(2X,F6.1),2(2X,F7.3))",
                {title, aer, sigma, nfill, fill.rg, fill.volume, shell.size(), s.neff,
                 s.surface, s.ratio_sv, s.ratio_nf});

  // Factor Q needs the filling-model ratio, which subunit structures lack;
  // their FACTORR is left as it is.
  if (settings.factorr < 0.0f && !is_subunit) {
    s.factor_q = 0.782f + 0.06363f * s.ratio_nf;
    if (settings.internal) {
      records::emit(out, records::Console | records::Log,
                    "(/,'     Factor Q for correction of DSA rotational results: ',F6.3)",
                    {*s.factor_q});
    }
  }
  return s;
}

}  // namespace mortavel
