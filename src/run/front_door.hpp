// The command line's own way in: structure files named on the command line,
// each one case with sound defaults, without a main data file. What the user
// typed becomes, for each file, the settings and the CaseInput that a main
// data file would give, so that both ways run the same engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings.hpp"
#include "model/case_input.hpp"

namespace mortavel {

// The options of a command-line run, as typed (empty: not given).
struct StructureOptions {
  std::vector<std::string> files;
  std::string kind;         // beads, subunits, voxels, atoms or map; empty: from the name
  std::string temperature;  // "20C"
  std::string viscosity;    // "1.002cP"
  std::string density;      // "0.9982g/cm3"
  std::string mass;         // "8565Da"
  std::string vbar;         // "0.73cm3/g"
  std::string aer;          // atomic element radius, "2.9A"
  std::string sigma = "auto";  // or MIN:MAX:N in angstrom
  std::string threshold;    // maps
  std::string spacing;      // maps: the grid step, when the file does not give it
  bool scattering = false;
  bool distances = false;
  long covolume_trials = 0;
  std::string out_dir;      // empty: the working folder
  std::string name;         // one file only
  std::string json;         // "-": the JSON documents go to standard output
  bool verbose = false;     // the engine's console lines, on standard error
  // Atomic structures: every model its own case, then their mean and sd.
  bool each_model = false;
  std::string chains;       // "A,B": only these author chains
  std::string assembly;     // a biological assembly id of the file
  std::string nmr;          // atoms: NMR relaxation at these proton frequencies, "600,800" MHz
  std::string bonds;        // with nmr: NH (default) or CH
};

// One case of a command-line run.
struct PlannedCase {
  Settings settings;  // the run's, with the case's kind
  CaseInput input;
  std::string file;   // as typed
  // Why the case cannot run, found while planning (its file is missing): it
  // fails alone, with this message, and the other files still run.
  std::optional<std::string> failure;
  // The base name of the ensemble the case is a model of (--each-model),
  // whose mean and standard deviation follow its last model; empty for none.
  std::string ensemble;
};

struct StructurePlan {
  std::vector<PlannedCase> cases;
  // What the planning chose that the user should know (a shortened or
  // renamed output name), one line each.
  std::vector<std::string> notes;
  std::string out_dir;
  bool json_to_stdout = false;
  bool verbose = false;
};

// The kind of a structure file from its name: .pdb, .ent, .cif, .mmcif (also
// gzipped) are atoms, .pix voxels, .mrc, .map, .ccp4 maps in MRC format,
// .spi SPIDER maps. None when the name does not tell.
std::optional<InputKind> kind_from_name(const std::string& path);

// The plan of the run: one case per file, or a UsageError naming the
// option or file that cannot be used. Files are checked to exist later, by
// their case (a missing file fails its case, and the others run).
StructurePlan plan_structure_run(const Settings& base, const StructureOptions& o);

}  // namespace mortavel
