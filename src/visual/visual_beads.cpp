// Checks a scene before it is drawn, and hands it to the writer of the chosen
// display type. The messages keep the names of the intermediate files
// (coorcon.txt, colors.txt) that the scene once went through.
#include "visual/visual_beads.hpp"

#include <array>
#include <charconv>  // for to_chars
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/case_names.hpp"
#include "records/free_output.hpp"
#include "records/layout.hpp"
#include "records/run_stop.hpp"
#include "visual/pseudo_pdb_writer.hpp"
#include "visual/vrml_writer.hpp"

namespace mortavel::visual {

namespace {

// File names are cut and padded to this width, so each name fills the A30 fields of the console
// and log lines.
constexpr std::size_t name_length = 30;

std::string bad_value_text(const std::string& source, long line, std::string_view expected,
                           std::string_view what, const std::string& found) {
  // One line naming the source and line number, the value expected, which value of the bead it
  // was, and the text found.
  return records::free_line({"ERROR in VisualBeads: " + source + ":" + std::to_string(line) +
                             ": expected " + std::string(expected) + " (" + std::string(what) +
                             "), found \"" + found + "\""});
}

std::string too_many_beads_text(long nb) {
  // Three lines: the warning, the bead count against `bead_capacity`, and the note that no
  // graphics file is made.
  return records::free_line({" *** WARNING subroutine VISUALBEADS:"}) +
         records::free_line({"     Number of beads", nb, " exceeds dimension", bead_capacity}) +
         records::free_line({"     RETURN (Graphics file not generated)"});
}

// The console text, then the pause for an operator at a terminal.
void report_damage(const std::string& text, records::Outputs& out, const OperatorPause& pause) {
  records::emit_text(out, records::Console, text);
  // The pause happens only when the run is interactive and an input stream was given; a batch run
  // returns right after the error text.
  if (pause.is_interactive && pause.in != nullptr) {
    records::emit(out, records::Console, "(' Press Enter to continue')");
    // The console is flushed so the prompt is shown before `getline` waits for the operator's
    // line.
    if (out.console != nullptr) out.console->flush();
    std::string ignored;
    std::getline(*pause.in, ignored);
  }
}

// Name endings and log lines of the display types 1..6.
struct DisplayType {
  std::string_view ending;
  std::string_view type_line;  // empty: no type line
};
// Indexed by display type minus 1. The VRML entry has an empty type line, so `buildvisual` writes
// no type line to the log for type 6.
constexpr std::array<DisplayType, 6> display_types = {{
    {".bea", "('  * Type of graphics file: Pseudo-PDB')"},
    {".ppv", "('  * Type of graphics file: Pre - POV')"},
    {".pov", "('  * Type of graphics file: Full POV')"},
    {"-worm.pov", "('  * Type of graphics file: Wormlike full POV')"},
    {".pi", "('  * Type of graphics file: Pre - POLYRAY')"},
    {".vrml", ""},
}};

void report_output_name(const std::string& file_name, records::Outputs& out) {
  records::emit(out, records::Console | records::Log, "('   * Output file will be :',A30)", {file_name});
  records::emit(out, records::Log, "('   * Output unit :',I2)", {output_channel});
}

}  // namespace

std::string visual_file_name(std::string_view name, std::string_view ending) {
  // `find` returns npos when there is no blank, and the `min` then keeps the whole stem. For
  // example, "case1 run" with ".bea" gives "case1.bea" padded with blanks to 30.
  std::string_view stem = name.substr(0, std::min(name.size(), name_length));
  stem = stem.substr(0, std::min(stem.find(' '), stem.size()));
  std::string result(stem);
  result += ending;
  // `resize` both pads and cuts: a 28-character stem with ".bea" keeps only ".b".
  result.resize(name_length, ' ');
  return result;
}

const VisualScene* checked_scene(const VisualScene& scene, records::Outputs& out,
                                 const OperatorPause& pause) {
  const int nb = scene.beads();
  if (nb > bead_capacity) {
    records::emit_text(out, records::Console, too_many_beads_text(nb));
    return nullptr;
  }
  // Bead j is line j + 1 of the coordinates file; its values in the order
  // x, y, z, radius, written in their shortest form.
  for (int j = 0; j < nb; ++j) {
    const std::array<std::pair<Real, std::string_view>, 4> values = {
        {{scene.x[j], "x"}, {scene.y[j], "y"}, {scene.z[j], "z"}, {scene.r[j], "radius"}}};
    for (const auto& [v, what] : values) {
      if (std::isfinite(v)) continue;
      char buf[32];
      // `to_chars` writes the shortest form of the value, which for a non-finite value is "inf",
      // "-inf" or "nan".
      const auto written = std::to_chars(buf, buf + sizeof buf, v);
      report_damage(bad_value_text("coorcon.txt", j + 2, "a real number", what,
                                   std::string(buf, written.ptr)),
                    out, pause);
      return nullptr;
    }
  }
  return &scene;
}

void buildvisual(int display_type, const VisualScene& scene, const std::string& name,
                 records::FileOpener& files, records::Outputs& out) {
  // This range check comes before the table is indexed by display type minus 1.
  if (display_type < 1 || display_type > static_cast<int>(display_types.size())) {
    throw RunStop(records::Console,
                  "('*** ERROR Display type ',I1,' not valid in this version','of VisualBeads')",
                  {display_type});
  }
  const DisplayType& type = display_types[display_type - 1];
  if (!type.type_line.empty()) records::emit(out, records::Log, type.type_line);
  const std::string file_name = visual_file_name(name, type.ending);

  if (display_type == display_pseudo_pdb) {
    const int nb = scene.beads();
    // Every bead is drawn with the size of bead 1.
    const Real r1 = nb > 0 ? scene.r[0] : 0.0f;
    for (int i = 1; i < nb; ++i) {
      // The warning appears once, at the first bead whose radius differs from bead 1's by more
      // than 10 %. For example, r1 = 2.0 and 2.3 give 0.15.
      if (std::fabs(scene.r[i] - r1) / r1 > 0.1f) {
        records::emit(out, records::Console, "('* ---- WARNING: Unequal beads; all taken as bead 1')");
        break;
      }
    }
    if (scene.connectors() > pdb_connector_capacity) {
      records::emit(out, records::Console, "('* ****ERROR SUBROUTINE BUILDVISUAL')");
      throw RunStop::with_text(records::Console, records::free_line({"      Number of connectors", scene.connectors(), " greater than dimension",
                          pdb_connector_capacity}));
    }
    std::vector<std::array<int, 2>> conect(scene.connectors());
    // Each row pairs the two bead numbers of one connector, as stored in `first` and `second`.
    for (int j = 0; j < scene.connectors(); ++j) conect[j] = {scene.first[j], scene.second[j]};
    report_output_name(file_name, out);
    // The name is reported even when `files` keeps no text; only the writing itself is skipped.
    if (files.keeps_text()) {
      modpb2(nb, r1, scene.x, scene.y, scene.z, conect, files.open(trimmed(file_name)), out);
    }
  } else if (display_type == display_vrml) {
    report_output_name(file_name, out);
    if (files.keeps_text()) write_vrml(scene, files.open(trimmed(file_name)));
  } else {
    // Named and reported only: no writer exists for these kinds.
    report_output_name(file_name, out);
  }
  // This log line is written for every valid type, including types 2 to 5, which produce no file.
  records::emit(out, records::Log, "(' Visualization file has been generated:',A30)", {file_name});
}

}  // namespace mortavel::visual
