// Reads the intermediate visual files back, checks that they agree, and hands
// the model to the writer of the chosen display type.
#include "visual/visual_beads.hpp"

#include <array>
#include <charconv>  // for from_chars, to_chars
#include <cmath>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/run_stop.hpp"
#include "records/free_output.hpp"
#include "records/layout.hpp"
#include "records/line_source.hpp"
#include "visual/pseudo_pdb_writer.hpp"
#include "visual/vrml_writer.hpp"

namespace mortavel::visual {

namespace {

constexpr std::size_t name_length = 30;

// A damaged intermediate file: the console text to print before the pause.
struct Damaged {
  std::string text;
};

// A capacity warning: the console text; no pause follows.
struct TooLarge {
  std::string text;
};

std::string bad_value_text(const std::string& source, long line, std::string_view expected,
                           std::string_view what, const std::string& found) {
  return records::free_line({"ERROR in VisualBeads: " + source + ":" + std::to_string(line) +
                             ": expected " + std::string(expected) + " (" + std::string(what) +
                             "), found \"" + found + "\""});
}

std::string too_many_beads_text(long nb) {
  return records::free_line({" *** WARNING subroutine VISUALBEADS:"}) +
         records::free_line({"     Number of beads", nb, " exceeds dimension", bead_capacity}) +
         records::free_line({"     RETURN (Graphics file not generated)"});
}

// The console text, then the pause for an operator at a terminal.
void report_damage(const std::string& text, records::Outputs& out, const OperatorPause& pause) {
  records::emit_text(out, records::Console, text);
  if (pause.is_interactive && pause.in != nullptr) {
    records::emit(out, records::Console, "(' Press Enter to continue')");
    if (out.console != nullptr) out.console->flush();
    std::string ignored;
    std::getline(*pause.in, ignored);
  }
}

// Free-format records of the intermediate files: values separated by blanks
// or commas, taken from as many lines as needed, blank lines skipped and the
// rest of the last line ignored. Parsed here rather than through the generic
// free-format reader so that an end of file is told apart from a bad value and
// reals come back as exactly the single-precision values that were written.
class RecordReader {
 public:
  RecordReader(std::istream& in, std::string source, std::string eof_text)
      : lines_(in, std::move(source)), eof_text_(std::move(eof_text)) {}

  // The next record: `count` values. What each value is (for messages) is
  // given by `what`.
  void next(std::size_t count) {
    tokens_.clear();
    while (tokens_.size() < count) {
      auto line = lines_.next_line();
      if (!line) throw Damaged{records::free_line({"ERROR in VisualBeads: End of file while reading ", eof_text_})};
      line_ = std::move(*line);
      std::size_t pos = 0;
      while (tokens_.size() < count) {
        pos = line_.find_first_not_of(" ,\t", pos);
        if (pos == std::string::npos) break;
        std::size_t end = line_.find_first_of(" ,\t", pos);
        if (end == std::string::npos) end = line_.size();
        tokens_.push_back(line_.substr(pos, end - pos));
        pos = end;
      }
    }
  }

  long integer(std::size_t k, std::string_view what) const {
    std::string_view t = unsigned_text(k);
    long v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size()) bad(k, "an integer", what);
    return v;
  }

  Real real(std::size_t k, std::string_view what) const {
    std::string_view t = unsigned_text(k);
    Real v = 0.0f;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) bad(k, "a real number", what);
    return v;
  }

 private:
  // from_chars takes no leading plus sign.
  std::string_view unsigned_text(std::size_t k) const {
    std::string_view t = tokens_[k];
    if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.remove_prefix(1);
    return t;
  }

  [[noreturn]] void bad(std::size_t k, std::string_view expected, std::string_view what) const {
    throw Damaged{bad_value_text(lines_.source(), lines_.line_number(), expected, what, tokens_[k])};
  }

  records::LineSource lines_;
  std::string eof_text_;
  std::string line_;
  std::vector<std::string> tokens_;
};

// A count of beads or connectors, which cannot be negative.
long read_count(RecordReader& rd, std::string_view what) {
  rd.next(1);
  const long n = rd.integer(0, what);
  if (n < 0) {
    throw Damaged{records::free_line({"ERROR in VisualBeads: negative " + std::string(what), n})};
  }
  return n;
}

void check_index(long found, long expected, std::string_view first_line, std::string_view second_line) {
  if (found == expected) return;
  throw Damaged{records::free_line({first_line, expected}) + records::free_line({second_line, found})};
}

VisualScene read_files(std::istream& coords, std::istream& colours) {
  VisualScene s;

  coords.clear();
  coords.seekg(0);
  RecordReader cr(coords, "coorcon.txt", "coordinates file");
  const long nb = read_count(cr, "number of beads");
  if (nb > bead_capacity) throw TooLarge{too_many_beads_text(nb)};
  s.x.resize(nb);
  s.y.resize(nb);
  s.z.resize(nb);
  s.r.resize(nb);
  s.colour.resize(nb);
  for (long j = 1; j <= nb; ++j) {
    cr.next(5);
    check_index(cr.integer(0, "bead index"), j, "ERROR in VisualBeads when reading coordinates of bead",
                "Found line with bead index");
    s.x[j - 1] = cr.real(1, "x");
    s.y[j - 1] = cr.real(2, "y");
    s.z[j - 1] = cr.real(3, "z");
    s.r[j - 1] = cr.real(4, "radius");
  }

  const long nc = read_count(cr, "number of connectors");
  if (nc > connector_capacity) {
    throw TooLarge{records::free_line({" *** WARNING subroutine VISUALBEADS_1:"}) +
                   records::free_line({"     RETURN (Graphics file not generated)"})};
  }
  s.first.resize(nc);
  s.second.resize(nc);
  s.connector_radius.resize(nc);
  s.connector_colour.resize(nc);
  for (long j = 1; j <= nc; ++j) {
    cr.next(4);
    check_index(cr.integer(0, "connector index"), j,
                "ERROR in VisualBeads when reading data of connector ", "Found line with connector index");
    s.first[j - 1] = static_cast<int>(cr.integer(1, "first bead"));
    s.second[j - 1] = static_cast<int>(cr.integer(2, "second bead"));
    s.connector_radius[j - 1] = cr.real(3, "connector radius");
  }

  colours.clear();
  colours.seekg(0);
  RecordReader kr(colours, "colors.txt", "colors file");
  kr.next(1);
  const long nb_colours = kr.integer(0, "number of beads");
  if (nb_colours != nb) {
    throw Damaged{records::free_line(
        {"*** ERROR in VisualBeads: Numbers of beads", " in the two files not equal", nb, nb_colours})};
  }
  for (long j = 1; j <= nb; ++j) {
    kr.next(2);
    check_index(kr.integer(0, "bead index"), j, "ERROR in VisualBeads when reading color of bead ",
                "Found line with bead index");
    s.colour[j - 1] = static_cast<int>(kr.integer(1, "colour"));
  }
  kr.next(1);
  const long nc_colours = kr.integer(0, "number of connectors");
  if (nc_colours != nc) {
    throw Damaged{records::free_line(
        {"*** ERROR in VisualBeads: Numbers of connectors", " in the two files not equal", nc, nc_colours})};
  }
  for (long j = 1; j <= nc; ++j) {
    kr.next(2);
    check_index(kr.integer(0, "connector index"), j, "ERROR in VisualBeadswhen reading color of connector ",
                "Found line with connector index");
    s.connector_colour[j - 1] = static_cast<int>(kr.integer(1, "colour"));
  }
  return s;
}

// Name endings and log lines of the display types 1..6.
struct DisplayType {
  std::string_view ending;
  std::string_view type_line;  // empty: no type line
};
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
  std::string_view stem = name.substr(0, std::min(name.size(), name_length));
  stem = stem.substr(0, std::min(stem.find(' '), stem.size()));
  std::string result(stem);
  result += ending;
  result.resize(name_length, ' ');
  return result;
}

std::optional<VisualScene> read_visual_scene(std::istream& coords, std::istream& colours,
                                             records::Outputs& out, const OperatorPause& pause) {
  try {
    return read_files(coords, colours);
  } catch (const TooLarge& e) {
    records::emit_text(out, records::Console, e.text);
  } catch (const Damaged& e) {
    report_damage(e.text, out, pause);
  }
  return std::nullopt;
}

std::optional<VisualScene> checked_scene(VisualScene scene, records::Outputs& out,
                                         const OperatorPause& pause) {
  const int nb = scene.beads();
  if (nb > bead_capacity) {
    records::emit_text(out, records::Console, too_many_beads_text(nb));
    return std::nullopt;
  }
  // Bead j is line j + 1 of the coordinates file; its values in the order
  // x, y, z, radius, written in their shortest form.
  for (int j = 0; j < nb; ++j) {
    const std::array<std::pair<Real, std::string_view>, 4> values = {
        {{scene.x[j], "x"}, {scene.y[j], "y"}, {scene.z[j], "z"}, {scene.r[j], "radius"}}};
    for (const auto& [v, what] : values) {
      if (std::isfinite(v)) continue;
      char buf[32];
      const auto written = std::to_chars(buf, buf + sizeof buf, v);
      report_damage(bad_value_text("coorcon.txt", j + 2, "a real number", what,
                                   std::string(buf, written.ptr)),
                    out, pause);
      return std::nullopt;
    }
  }
  return scene;
}

void visualbeads(int display_type, std::istream& coords, std::istream& colours,
                 const std::string& name, records::Outputs& out, const OperatorPause& pause) {
  auto scene = read_visual_scene(coords, colours, out, pause);
  if (scene) buildvisual(display_type, *scene, name, out);
}

void buildvisual(int display_type, const VisualScene& scene, const std::string& name,
                 records::Outputs& out) {
  if (display_type < 1 || display_type > static_cast<int>(display_types.size())) {
    throw RunStop(records::Console,
                  "('*** ERROR Display type ',I1,' not valid in this version','of VisualBeads')",
                  {display_type});
  }
  const DisplayType& type = display_types[display_type - 1];
  if (!type.type_line.empty()) records::emit(out, records::Log, type.type_line);
  const std::string file_name = visual_file_name(name, type.ending);

  bool written = true;
  if (display_type == display_pseudo_pdb) {
    const int nb = scene.beads();
    // Every bead is drawn with the size of bead 1.
    const Real r1 = nb > 0 ? scene.r[0] : 0.0f;
    for (int i = 1; i < nb; ++i) {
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
    for (int j = 0; j < scene.connectors(); ++j) conect[j] = {scene.first[j], scene.second[j]};
    report_output_name(file_name, out);
    written = modpb2(nb, r1, scene.x, scene.y, scene.z, conect, file_name, out);
  } else if (display_type == display_vrml) {
    report_output_name(file_name, out);
    written = write_vrml(scene, file_name, out);
  } else {
    // Named and reported only: no writer exists for these kinds.
    report_output_name(file_name, out);
  }
  if (written) {
    records::emit(out, records::Log, "(' Visualization file has been generated:',A30)", {file_name});
  }
}

}  // namespace mortavel::visual
