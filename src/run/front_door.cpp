/*
 * Turns the options of a command-line structure run into a StructurePlan, with one PlannedCase per
 * file, or one per model with --each-model. The conditions are parsed and checked once and copied
 * into every case: temperature, viscosity, density, mass, vbar, atomic radius, shell sizes, the
 * non-hydrodynamic requests and the NMR request. Each file then gets its kind from --kind or its
 * name, the inputs its kind's row reads, and an output name kept unique through the lowercase set
 * `taken`. Bad options throw UsageError. A missing file only sets the case's failure, and the
 * checks that need the file's contents skip it.
 */
#include "run/front_door.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/water.hpp"
#include "model/case_names.hpp"
#include "run/case_files.hpp"
#include "run/input_kinds.hpp"
#include "run/nmr_plan.hpp"
#include "run/quantity_text.hpp"
#include "shell/shell_models.hpp"
#include "structure/atom_selection.hpp"

namespace mortavel {

namespace {

namespace fs = std::filesystem;

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The file name without its folders, ".gz" and its extension: "1ubq" for
// "data/1UBQ.cif.gz" keeps its case.
std::string stem_of(const std::string& path) {
  // For "data/1UBQ.cif.gz" the filename is "1UBQ.cif.gz", ".gz" is cut to give "1UBQ.cif", and the
  // last dot gives "1UBQ", with its case unchanged.
  std::string name = fs::path(path).filename().string();
  if (ends_with(lower(name), ".gz")) name.resize(name.size() - 3);
  const std::size_t dot = name.rfind('.');
  // A dot at position 0 is kept, so a name such as ".pdb" stays whole rather than becoming empty.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string padded(std::string s, std::size_t width) {
  // resize also cuts a longer string, so the result always has exactly `width` bytes.
  s.resize(width, ' ');
  return s;
}

// The match is exact and case-sensitive: "Atoms" gives no kind.
std::optional<InputKind> kind_named(const std::string& text) {
  if (text == "beads") return InputKind::Beads;
  if (text == "subunits") return InputKind::Subunits;
  if (text == "voxels") return InputKind::Voxels;
  if (text == "atoms") return InputKind::Atoms;
  if (text == "map") return InputKind::Map;
  return std::nullopt;
}

// SPIDER files are written in either byte order: the first header word,
// the number of slices, is a small whole number in the right one.
int spider_type(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::array<unsigned char, 4> b{};
  // A file that cannot give four bytes is taken as type 1.
  if (!f.read(reinterpret_cast<char*>(b.data()), 4)) return 1;
  const auto as_float = [](std::uint32_t bits) { return std::bit_cast<float>(bits); };
  // The first word read big-endian: if that gives a whole number from 1 to 100000 the type is 1,
  // otherwise 2. A NaN fails every comparison and so gives 2.
  const float big = as_float((std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                             (std::uint32_t{b[2]} << 8) | b[3]);
  const auto plausible = [](float v) { return v >= 1.0f && v <= 1e5f && v == std::floor(v); };
  return plausible(big) ? 1 : 2;
}

// The grid step of an MRC map from its header: the cell length along x over
// the sampling along x (words 11 and 8, little-endian as this program reads
// MRC files). None when the header does not give a usable one.
std::optional<double> mrc_spacing(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::array<char, 56> h{};
  // The 56 bytes cover the words up to the cell length along x; a shorter file gives none.
  if (!f.read(h.data(), h.size())) return std::nullopt;
  std::int32_t mx = 0;
  float cell_x = 0.0f;
  // Byte 28 is the eighth 4-byte word (the sampling) and byte 40 the eleventh (the cell length),
  // both copied in the host's byte order.
  std::memcpy(&mx, h.data() + 28, 4);
  std::memcpy(&cell_x, h.data() + 40, 4);
  // Example: a cell of 120 Å over 80 samples gives a step of 1.5 Å. A zero or negative sampling,
  // or a cell that is not positive and finite, gives none.
  if (mx <= 0 || !(cell_x > 0.0f) || !std::isfinite(cell_x)) return std::nullopt;
  return static_cast<double>(cell_x) / mx;
}

ShellSizeInput shell_sizes(const std::string& text) {
  ShellSizeInput s;
  if (text == "auto") {
    // "auto" returns at once with nsigma -1 and leaves the other fields at their defaults.
    s.nsigma = -1;
    return s;
  }
  double lo = 0.0, hi = 0.0;
  int n = 0;
  char c1 = 0, c2 = 0;
  std::istringstream in(text);
  std::string rest;
  // "1.5:3.0:6" reads lo 1.5, hi 3.0 and n 6. In "1.5:3.0:6.5" n reads 6 and ".5" is left over, so
  // the trailing-text check rejects it.
  if (!(in >> lo >> c1 >> hi >> c2 >> n) || c1 != ':' || c2 != ':' || (in >> rest)) {
    throw UsageError("--sigma " + text + ": expected auto or MIN:MAX:N (angstrom, angstrom, shells), as in 1.5:3.0:6");
  }
  // The fields are stored before the range check because is_usable reads them.
  s.nsigma = n;
  s.sigmamin = static_cast<Real>(lo);
  s.sigmamax = static_cast<Real>(hi);
  if (!(lo > 0.0) || !(hi > lo) || n < 2 || !s.is_usable()) {
    throw UsageError("--sigma " + text +
                     ": expected 0 < MIN < MAX and at least 2 shells (at most the shell capacity)");
  }
  return s;
}

// The output name of a file: its stem, with every byte that a name may not
// hold replaced by '_', cut until every file of the case fits its field,
// and made unique among the run's names with -2, -3, ...
std::string output_name(const std::string& wanted, const std::vector<CaseFile>& files,
                        const std::set<std::string>& taken) {
  std::string base;
  for (unsigned char c : wanted) {
    // Example: "my file#2" becomes "my_file_2".
    base += std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.' ? static_cast<char>(c) : '_';
  }
  // A leading 'm' keeps the name from being empty or starting with '.' or '-'.
  if (base.empty() || base.front() == '.' || base.front() == '-') base.insert(base.begin(), 'm');
  const auto numbered = [](const std::string& stem, int k) {
    return k == 1 ? stem : stem + "-" + std::to_string(k);
  };
  for (int k = 1;; ++k) {
    std::string stem = base;
    std::string name = numbered(stem, k);
    // Bytes are cut from the stem, never from the "-k" suffix, until base_name_fault finds no
    // fault for the case's files; the cut stops at one byte of stem.
    while (stem.size() > 1 && base_name_fault(name, files)) {
      stem.pop_back();
      name = numbered(stem, k);
    }
    // `taken` holds lowercase names, so "Ubq" and "ubq" count as the same name; on a clash the
    // next k is tried.
    if (taken.count(lower(name)) == 0) return name;
  }
}

// The author chain ids of --chains A,B.
std::vector<std::string> chain_list(const std::string& text) {
  std::vector<std::string> chains;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    std::string id = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Spaces inside an id are removed, so " A , B" gives A and B.
    id.erase(std::remove(id.begin(), id.end(), ' '), id.end());
    // An empty piece, as in "A,,B" or "A,", is rejected.
    if (id.empty()) throw UsageError("--chains " + text + ": expected author chain ids separated by commas, as in A,B");
    // A repeated id is dropped, keeping the first order: "A,B,A" gives A and B.
    if (std::find(chains.begin(), chains.end(), id) == chains.end()) chains.push_back(id);
    if (comma == std::string::npos) return chains;
    start = comma + 1;
  }
}

// The suffix of model k of an ensemble: -m01 ... -m99, then -m100.
std::string model_suffix(int k) {
  char buf[16];
  // Example: k 7 gives "-m07" and k 100 gives "-m100"; 16 bytes hold any int.
  std::snprintf(buf, sizeof buf, "-m%02d", k);
  return buf;
}

// The cases of --each-model: one per model of `whole`'s file, named after
// `base`, each a model of the ensemble `base`.
std::vector<PlannedCase> model_cases(const PlannedCase& whole, const std::string& base, int models,
                                     const std::vector<CaseFile>& files, std::set<std::string>& taken) {
  std::vector<PlannedCase> cases;
  for (int k = 1; k <= models; ++k) {
    // Each model case copies the whole case, including any failure, and differs only in model,
    // ensemble, name and title.
    PlannedCase c = whole;
    c.input.atoms.model = k;
    c.ensemble = base;
    const std::string name = output_name(base + model_suffix(k), files, taken);
    // Each name is reserved as soon as it is made, so later models and later files cannot reuse
    // it.
    taken.insert(lower(name));
    c.input.header.nameout = padded(name, case_name_width);
    // The title says which model the results file is of.
    std::string title = c.input.header.title;
    while (!title.empty() && title.back() == ' ') title.pop_back();
    const std::string which = " model " + std::to_string(k);
    // Example: title "1UBQ" and " model 3" (8 bytes) leave at most 12 bytes of title, giving "1UBQ
    // model 3" padded to 20. The inner min keeps the unsigned subtraction from wrapping.
    title.resize(std::min(title.size(), 20 - std::min<std::size_t>(which.size(), 20)));
    c.input.header.title = padded(title + which, 20);
    cases.push_back(std::move(c));
  }
  return cases;
}

// The kind of a case with --nmr: the relaxation of the bonds of an atomic
// structure; other kinds have no bonds.
InputKind nmr_kind(const std::string& file, InputKind kind) {
  // Only atomic files pass; their kind becomes Nmr.
  if (kind != InputKind::Atoms) {
    throw UsageError(file + ": --nmr predicts the relaxation of the bonds of an atomic structure "
                            "(.pdb, .ent, .cif, .mmcif), and this file is not one");
  }
  return InputKind::Nmr;
}

}  // namespace

std::optional<InputKind> kind_from_name(const std::string& path) {
  // Extensions are matched without regard to case.
  std::string name = lower(fs::path(path).filename().string());
  const bool gz = ends_with(name, ".gz");
  if (gz) name.resize(name.size() - 3);
  for (const char* ext : {".pdb", ".ent", ".cif", ".mmcif"}) {
    if (ends_with(name, ext)) return InputKind::Atoms;
  }
  // ".gz" is accepted only with the atomic extensions, so "x.pix.gz" has no kind.
  if (gz) return std::nullopt;
  if (ends_with(name, ".pix")) return InputKind::Voxels;
  for (const char* ext : {".mrc", ".map", ".ccp4", ".spi"}) {
    if (ends_with(name, ext)) return InputKind::Map;
  }
  return std::nullopt;
}

StructurePlan plan_structure_run(const Settings& settings, const StructureOptions& o) {
  StructurePlan plan;
  plan.verbose = o.verbose;
  // Only "-" is accepted; any other value throws below.
  plan.json_to_stdout = o.json == "-";
  if (!o.json.empty() && o.json != "-") {
    throw UsageError("--json " + o.json + ": the only value is - (the JSON documents on standard output)");
  }
  // With several files, --name would give every case one name, so it is refused.
  if (!o.name.empty() && o.files.size() > 1) {
    throw UsageError("--name " + o.name + ": names one case, but " + std::to_string(o.files.size()) +
                     " files were given; each file is named after itself without --name");
  }
  std::optional<InputKind> forced;
  if (!o.kind.empty()) {
    forced = kind_named(o.kind);
    if (!forced) throw UsageError("--kind " + o.kind + ": expected beads, subunits, voxels, atoms or map");
  }

  // The conditions, shared by every case.
  TemperatureInput temperature;
  temperature.t = static_cast<Real>(
      o.temperature.empty() ? standard_temperature_k : temperature_k("--temperature", o.temperature));
  temperature.t_is_default = o.temperature.empty();
  if (o.viscosity.empty()) {
    // The water viscosity at the temperature is the default; none comes back where water is not
    // liquid, and then an explicit --viscosity is required.
    const std::optional<double> eta = water_viscosity_poise(temperature.t);
    if (!eta) {
      throw UsageError("--temperature " + o.temperature +
                       ": water is not liquid there; give the solvent's --viscosity and --density");
    }
    temperature.eta = static_cast<Real>(*eta);
    temperature.eta_is_default = true;
  } else {
    temperature.eta = static_cast<Real>(viscosity_poise("--viscosity", o.viscosity));
  }
  SoluteInput solute;
  if (o.density.empty()) {
    // The density default follows the same rule as the viscosity.
    const std::optional<double> rho = water_density_g_cm3(temperature.t);
    if (!rho) {
      throw UsageError("--temperature " + o.temperature +
                       ": water is not liquid there; give the solvent's --density");
    }
    solute.rho = static_cast<Real>(*rho);
    solute.rho_is_default = true;
  } else {
    solute.rho = static_cast<Real>(density_g_cm3("--density", o.density));
  }
  // -1 marks a mass or vbar that was not given; kinds without a sequence are refused for it below.
  solute.mw = o.mass.empty() ? -1.0f : static_cast<Real>(mass_da("--mass", o.mass));
  solute.vbar = o.vbar.empty() ? -1.0f : static_cast<Real>(specific_volume_cm3_g("--vbar", o.vbar));
  // Without --aer the atomic radius is 2.9 Å.
  const Real aer = o.aer.empty() ? 2.9f : static_cast<Real>(length_angstrom("--aer", o.aer, 20.0));
  const ShellSizeInput sizes = shell_sizes(o.sigma);
  if (o.covolume_trials < 0) {
    throw UsageError("--covolume " + std::to_string(o.covolume_trials) + ": expected a number of trials, 0 or more");
  }
  NonHydInput nonhyd;
  nonhyd.nh = o.scattering ? -1 : 0;  // 101 values of h up to 5/Rg
  nonhyd.ns = o.distances ? 50 : 0;
  nonhyd.rmax_cm = -1.0f;             // up to the longest distance of the model
  nonhyd.trials = o.covolume_trials;
  const std::optional<NmrRequest> nmr = nmr_request(o);

  // The two options read the models of a file in ways that exclude each other.
  if (o.each_model && settings.all_models) {
    throw UsageError("--each-model runs every model as its own case; --all-models reads them all "
                     "as one particle: give one of them");
  }
  AtomSelection selection;
  if (!o.chains.empty()) selection.chains = chain_list(o.chains);
  selection.assembly = o.assembly;

  std::set<std::string> taken;
  for (const std::string& file : o.files) {
    PlannedCase c;
    c.file = file;
    c.settings = settings;
    c.settings.saxs_file = o.scattering;
    // --kind overrides the kind read from the file name.
    const std::optional<InputKind> kind = forced ? forced : kind_from_name(file);
    if (!kind) {
      throw UsageError(file +
                       ": cannot tell the kind of structure from the name; expected .pdb, .ent, "
                       ".cif or .mmcif (also .gz) for atoms, .pix for voxels, .mrc, .map, .ccp4 "
                       "or .spi for maps, or give --kind beads|subunits|voxels|atoms|map");
    }
    // With --nmr, every file must be atomic.
    c.settings.kind = nmr ? nmr_kind(file, *kind) : *kind;
    const InputKindRow& row = input_kind(c.settings.kind);
    CaseInput& in = c.input;
    in.source = "the command line";
    in.temperature = temperature;
    in.idiff6 = 1;

    // A missing file is planned anyway with its failure message, so the other files still run; the
    // checks below that read the file skip it.
    const bool exists = fs::is_regular_file(file);
    if (!exists) c.failure = file + ": cannot open the structural file (no such file?)";

    if (row.reads_atom_radius) {
      in.aer = aer;
      in.atoms = selection;
    } else {
      // For files that are not atomic, any atom-selection option is refused rather than ignored.
      for (const auto& [given, option] : {std::pair{o.each_model, "--each-model"},
                                          std::pair{!o.chains.empty(), "--chains"},
                                          std::pair{!o.assembly.empty(), "--assembly"}}) {
        if (given) throw UsageError(file + ": " + option + " applies to atomic structure files only");
      }
    }
    if (row.reads_map_lines) {
      if (o.threshold.empty()) {
        throw UsageError(file + ": a map needs --threshold, the density above which a grid point "
                                "belongs to the particle");
      }
      MapInput m;
      m.source = in.source;
      const std::string name = lower(file);
      if (ends_with(name, ".spi")) {
        // The byte order of a SPIDER file is read from its header; a missing one takes 1.
        m.itypemic = exists ? spider_type(file) : 1;
      } else if (ends_with(name, ".mrc") || ends_with(name, ".map") || ends_with(name, ".ccp4")) {
        m.itypemic = 3;
      } else {
        throw UsageError(file + ": a map on the command line is an MRC (.mrc, .map, .ccp4) or "
                                "SPIDER (.spi) file");
      }
      char* end = nullptr;
      const double threshold = std::strtod(o.threshold.c_str(), &end);
      // The whole option must parse as a finite number: "0.5x", "" and "inf" are refused.
      if (end == o.threshold.c_str() || *end != '\0' || !std::isfinite(threshold)) {
        throw UsageError("--threshold " + o.threshold + ": expected a density value");
      }
      m.thresold = static_cast<Real>(threshold);
      std::optional<double> spacing;
      // --spacing wins, then the MRC header. A SPIDER map that exists needs --spacing, and one
      // whose header gives no usable step throws.
      if (!o.spacing.empty()) spacing = length_angstrom("--spacing", o.spacing, 100.0);
      else if (m.itypemic == 3 && exists) spacing = mrc_spacing(file);
      if (!spacing && exists) {
        throw UsageError(file + ": the grid step is not in the file's header; give --spacing (angstrom)");
      }
      // A missing file, whose case already fails, gets 1.0 without a check.
      m.spacing = static_cast<Real>(spacing.value_or(1.0));
      in.map = m;
    }
    if (row.uses_shells) in.shell_sizes = sizes;
    // The file is searched for hydrogens on the requested bond only when it exists.
    if (row.relaxes_bonds) in.nmr = nmr_lines(*nmr, exists && file_has_bond_hydrogens(file, nmr->bond));
    if (!row.relaxes_bonds) {
      in.solute = solute;
      in.non_hydrodynamic_properties = nonhyd;
      // Only kinds with a sequence can compute mass and vbar themselves.
      if (!row.has_sequence && (solute.mw < 0.0f || solute.vbar < 0.0f)) {
        throw UsageError(file + ": give --mass and --vbar; only atomic structures have residues "
                                "to compute them from");
      }
    }

    // The title is the stem, cut or padded to 20 bytes.
    in.header.title = padded(stem_of(file), 20);
    in.header.filestruct = file;
    const std::string wanted = o.name.empty() ? stem_of(file) : o.name;
    // A one-byte name lets files_of_case list the case's files before the real name is chosen;
    // base_name_fault then checks candidate names against that list.
    in.header.nameout = padded("x", case_name_width);
    const std::vector<CaseFile> files = files_of_case(c.settings, in, 0);
    if (!o.name.empty()) {
      // A name from --name is checked but never changed: any fault throws.
      if (const auto fault = base_name_fault(o.name, files)) throw UsageError("--name " + o.name + ": " + *fault);
    }
    const std::string base = o.name.empty() ? output_name(wanted, files, taken) : o.name;
    if (base != wanted) {
      // The note gives its reason: `taken` already holds the wanted name, or the name was changed
      // or cut to fit.
      plan.notes.push_back(file + ": results under the name " + base + " (" +
                           (taken.count(lower(wanted)) ? "another file has the name " + wanted
                                                       : "the name " + wanted + " cannot be used whole") +
                           ")");
    }
    // The base name stays reserved even when the case is split into models.
    taken.insert(lower(base));
    in.header.nameout = padded(base, case_name_width);
    // Models are counted only for --each-model and a file that exists.
    const int models = o.each_model && exists ? count_models(file) : 1;
    if (o.each_model && exists && models == 1) {
      plan.notes.push_back(file + " holds one model: --each-model runs it as one case");
    }
    if (models > 1) {
      // A file with several models is replaced by its model cases.
      for (PlannedCase& m : model_cases(c, base, models, files, taken)) plan.cases.push_back(std::move(m));
    } else {
      plan.cases.push_back(std::move(c));
    }
  }
  plan.out_dir = o.out_dir;
  return plan;
}

}  // namespace mortavel
