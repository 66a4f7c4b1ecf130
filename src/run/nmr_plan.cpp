#include "run/nmr_plan.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include "nmr/nmr_case.hpp"
#include "nmr/relaxation.hpp"
#include "records/input_error.hpp"
#include "run/front_door.hpp"
#include "run/quantity_text.hpp"
#include "structure/atomic_structure.hpp"

namespace mortavel {

namespace {

// Most frequencies a run takes (the NMR lines hold at most 8 fields), and
// the highest one believed: no magnet comes near 2 GHz.
constexpr std::size_t max_fields = 8;
constexpr double max_proton_mhz = 2000.0;

// The constants of each bond's heteronucleus, in the units of the NMR lines
// of a main data file (gamma in 1e7 rad s-1 T-1, distance in angstrom, CSA
// in ppm). Sources, quoted from memory:
// - 15N: gamma -2.71 (-2.7126e7); the effective N-H distance 1.02 A and the
//   amide CSA -160 ppm are the values of the classic 15N relaxation analyses
//   (Kay, Torchia and Bax, Biochemistry 28 (1989) 8972).
// - 13C: gamma 6.728 (6.7283e7); the aliphatic C-H bond 1.09 A (the sp3
//   C-H length of the tables of Allen et al., J. Chem. Soc. Perkin Trans. 2
//   (1987) S1). The alpha carbon's CSA depends on the secondary structure,
//   from about 6 ppm in helices to about 27 ppm in strands (Tjandra and Bax,
//   J. Am. Chem. Soc. 119 (1997) 9576); 25 ppm is the figure commonly
//   assumed. The C-H dipolar term outweighs it: for ubiquitin at 800 MHz,
//   25 ppm against none shortens the mean T1 and T2 by about 2 %.
struct Heteronucleus {
  Real gamma;
  Real distance;
  Real shielding;
};
constexpr Heteronucleus nitrogen15{-2.71f, 1.02f, -160.0f};
constexpr Heteronucleus carbon13{6.728f, 1.09f, 25.0f};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<double> proton_frequencies(const std::string& text) {
  const auto refuse = [&](const std::string& why) {
    return UsageError("--nmr " + text + ": " + why +
                      "; expected proton frequencies in MHz separated by commas, as in 600,800");
  };
  std::vector<double> mhz;
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    char* end = nullptr;
    const double v = std::strtod(item.c_str(), &end);
    if (item.empty() || end == item.c_str() || *end != '\0' || !std::isfinite(v)) {
      throw refuse(item.empty() ? "an empty frequency" : "'" + item + "' is not a number");
    }
    if (!(v > 0.0) || !(v < max_proton_mhz)) {
      throw refuse(item + " MHz is not between 0 and 2000 MHz");
    }
    mhz.push_back(v);
  }
  if (mhz.empty() || text.back() == ',') throw refuse("an empty frequency");
  if (mhz.size() > max_fields) throw refuse("at most 8 frequencies");
  return mhz;
}

}  // namespace

std::optional<NmrRequest> nmr_request(const StructureOptions& o) {
  if (o.nmr.empty()) {
    if (!o.bonds.empty()) throw UsageError("--bonds " + o.bonds + ": applies to NMR relaxation; give --nmr too");
    return std::nullopt;
  }
  NmrRequest r;
  r.proton_mhz = proton_frequencies(o.nmr);
  const std::string bond = upper(o.bonds);
  if (bond == "CH") {
    r.bond = RelaxedBond::CH;
  } else if (!bond.empty() && bond != "NH") {
    throw UsageError("--bonds " + o.bonds + ": expected NH (amide N-H) or CH (alpha C-H)");
  }
  // An NMR case predicts the diffusion and the relaxation of the bonds: it
  // has no use for the mass, the solvent density or the scattering.
  const auto refuse_with_nmr = [](const std::string& option) {
    throw UsageError(option + ": does not apply to NMR relaxation (--nmr), which needs only the "
                              "structure, the temperature and the viscosity");
  };
  if (!o.mass.empty()) refuse_with_nmr("--mass");
  if (!o.vbar.empty()) refuse_with_nmr("--vbar");
  if (!o.density.empty()) refuse_with_nmr("--density");
  if (o.scattering) refuse_with_nmr("--scattering");
  if (o.distances) refuse_with_nmr("--distances");
  if (o.covolume_trials != 0) refuse_with_nmr("--covolume");
  return r;
}

double field_of_proton_mhz(double mhz) { return 2.0 * std::numbers::pi * mhz * 1e6 / nmr::gamma_h_spectrometer; }

NmrInput nmr_lines(const NmrRequest& request, bool has_hydrogens) {
  const bool nh = request.bond == RelaxedBond::NH;
  const Heteronucleus& x = nh ? nitrogen15 : carbon13;
  NmrInput n;
  // 2 and 4 take the H of each bond from the file, 1 and 3 place it from
  // the backbone.
  n.iflag = nh ? (has_hydrogens ? 2 : 1) : (has_hydrogens ? 4 : 3);
  n.gamma_x = x.gamma;
  n.distance = x.distance;
  n.shielding = x.shielding;
  for (double mhz : request.proton_mhz) n.fields_t.push_back(static_cast<Real>(field_of_proton_mhz(mhz)));
  return n;
}

bool file_has_bond_hydrogens(const std::string& path, RelaxedBond bond) {
  try {
    return nmr::has_bond_hydrogens(read_atomic_structure(path), bond == RelaxedBond::NH ? 2 : 4);
  } catch (const records::InputError&) {
    return false;
  }
}

}  // namespace mortavel
