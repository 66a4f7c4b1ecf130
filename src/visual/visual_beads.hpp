// The check of a scene before it is drawn, and the dispatcher that names the
// output file and calls the writer of each display type.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "records/file_opener.hpp"
#include "records/outputs.hpp"
#include "visual/visual_scene.hpp"

namespace mortavel::visual {

// Display types: 1 pseudo-PDB (".bea"), 2 Pre - POV (".ppv"), 3 Full POV
// (".pov"), 4 Wormlike full POV ("-worm.pov"), 5 Pre - POLYRAY (".pi"),
// 6 VRML (".vrml"). Types 2 to 5 are named and reported but write no file.
constexpr int display_pseudo_pdb = 1;
constexpr int display_vrml = 6;

// The pause after a damaged scene. An interactive run prompts on
// the console and waits for one line of `in`; a batch run (standard input not
// a terminal) goes on at once: the error line has been printed already.
struct OperatorPause {
  std::istream* in = nullptr;
  bool is_interactive = false;
};

// `name` up to its first blank (all of it, at most 30 characters, if there is
// none) followed by `ending`, cut at 30 characters and padded with blanks to 30.
std::string visual_file_name(std::string_view name, std::string_view ending);

// A scene checked bead by bead (x, y, z, radius), with the messages of the
// intermediate coordinates file it would have been written to (bead j is its
// line j + 1): the scene itself when it can be drawn; too many beads give
// the warning lines, a value that is not a finite number the error line and
// the operator pause, and null.
const VisualScene* checked_scene(const VisualScene& scene, records::Outputs& out,
                                 const OperatorPause& pause);

// Names the output file after `name` and the display type, reports it on the
// console and the log, and writes it to the file of that name that `files`
// opens. A display type outside 1..6, or more than 5000 connectors for the
// pseudo-PDB type, stops the run (RunStop).
void buildvisual(int display_type, const VisualScene& scene, const std::string& name,
                 records::FileOpener& files, records::Outputs& out);

}  // namespace mortavel::visual
