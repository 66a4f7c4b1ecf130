// The one reader of PDB-format text in the program.
#include "structure/pdb_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/constants.hpp"
#include "core/value_limits.hpp"
#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"
#include "records/run_stop.hpp"

namespace mortavel {

using records::Console;
using records::Log;

std::string pdblog_name(int sequence) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "pdblog%03d.txt", sequence);
  return buf;
}

bool is_hydrogen(std::string_view element, char column14) {
  const auto first = element.find_first_not_of(' ');
  if (first == std::string_view::npos) return column14 == 'H';
  element = element.substr(first, element.find_last_not_of(' ') - first + 1);
  return element.size() == 1 && (element[0] == 'H' || element[0] == 'h' || element[0] == 'D' ||
                                 element[0] == 'd');
}

bool ConformerChoice::keeps(const std::string& residue, char altloc) {
  if (altloc == ' ') return true;
  const auto [at, fresh] = chosen_.try_emplace(residue, altloc);
  if (fresh || at->second == altloc) return true;
  ++left_out_;
  return false;
}

bool pdb_line_accepted(const std::string& raw) {
  // Columns 1-4 record name, 14 first letter of a name written from column 14,
  // 18-20 residue name, 77-78 element.
  std::string line = raw;
  if (line.size() < 80) line.resize(80, ' ');
  const bool not_hydrogen = !is_hydrogen(std::string_view(line).substr(76, 2), line[13]);
  if (line.compare(0, 4, "ATOM") == 0) return not_hydrogen;
  if (line.compare(0, 4, "HETA") == 0) return not_hydrogen && line.compare(17, 3, "HOH") != 0;
  return false;
}

PrimaryModelBuilder::PrimaryModelBuilder(PrimaryModel& model, StructureNotes& notes)
    : model_(model), notes_(notes), reading_(notes.size()) {
  notes_.push_back(SpheresReading{});
  model_.clear();
}

// The spheres are counted by their centres: the radii are only given when
// the reading ends.
void PrimaryModelBuilder::check_room() const {
  const long n = static_cast<long>(model_.x.size()) + 1;
  if (n > constants::primary_capacity) {
    throw RunStop::with_free_line(
        Console | Log, {" ***ERROR: NUMBER OF ATOMS IN THE PRIMARY HYDRODYNAMIC MODEL=", n,
                        " GREATER THAN PROGRAM DIMENSION = ", constants::primary_capacity});
  }
}

void PrimaryModelBuilder::add_atom(const std::string& line, Real x, Real y, Real z) {
  model_.x.push_back(x);
  model_.y.push_back(y);
  model_.z.push_back(z);
  std::get<SpheresReading>(notes_[reading_]).atom_lines.push_back(line);
}

void PrimaryModelBuilder::add_pseudo(const std::array<Real, 3>& centre) {
  model_.x.push_back(*pdb_field_value(centre[0]));
  model_.y.push_back(*pdb_field_value(centre[1]));
  model_.z.push_back(*pdb_field_value(centre[2]));
  std::get<SpheresReading>(notes_[reading_]).pseudo_centres.push_back(centre);
}

void PrimaryModelBuilder::finish(Real aer) {
  const int n = static_cast<int>(model_.x.size());
  model_.r.assign(n, aer);

  // Translate so that the smallest coordinate - radius is 0 on every axis. A
  // model without spheres has nothing to translate: the vector stays 0.
  std::vector<Real>* axes[3] = {&model_.x, &model_.y, &model_.z};
  for (int a = 0; a < 3; ++a) {
    std::vector<Real>& c = *axes[a];
    if (n == 0) break;
    Real lo = std::numeric_limits<Real>::max();
    for (int i = 0; i < n; ++i) lo = std::min(lo, c[i] - model_.r[i]);
    for (int i = 0; i < n; ++i) c[i] -= lo;
    model_.translation[a] = lo;
  }
  for (int a = 0; a < 3; ++a) {
    const std::vector<Real>& c = *axes[a];
    Real hi = 0.0f;
    for (int i = 0; i < n; ++i) hi = std::max(hi, c[i] + model_.r[i]);
    model_.box[a] = hi;
  }

  notes_.push_back(SpheresPlaced{n, model_.translation, model_.box});
}

std::array<Real, 3> pdb_coordinates(const std::string& line, const std::string& source,
                                    long line_no) {
  // Columns 31-38 x, 39-46 y, 47-54 z, each read as a free-format real.
  struct Coordinate { const char* name; int first; };
  constexpr Coordinate coords[3] = {{"x", 31}, {"y", 39}, {"z", 47}};
  std::array<Real, 3> v{};
  for (int k = 0; k < 3; ++k) {
    const std::string place = "columns " + std::to_string(coords[k].first) + "-" +
                              std::to_string(coords[k].first + 7) + " (" + coords[k].name +
                              " coordinate): ";
    double c = 0.0;
    try {
      c = records::read_free_real_in_field(line, coords[k].first, 8);
    } catch (const records::FieldError& e) {
      throw records::InputError(source, line_no, place + e.what());
    }
    // Eight columns hold "1e38": a number no structure has, whose square
    // leaves single precision.
    if (!limits::is_length(c)) {
      throw records::InputError(source, line_no,
                                place + "the value " + records::number_text(c) + " is beyond " +
                                    records::number_text(limits::max_length) +
                                    " Angstroms, the largest length a model may hold");
    }
    v[k] = static_cast<Real>(c);
  }
  return v;
}

std::optional<Real> pdb_field_value(Real v) {
  // v * 1000 is exact in double (24 + 10 bits), so nearbyint rounds the exact
  // binary value, ties to even, as the F editing does.
  const double thousandths = std::nearbyint(static_cast<double>(v) * 1000.0);
  // F8.3 holds -999.999 .. 9999.999; a NaN or infinity is stars too.
  if (!(thousandths >= -999999.0 && thousandths <= 9999999.0)) return std::nullopt;
  // An integer over 1000, divided in double, is the nearest double to the
  // decimal text, as the reader forms it before narrowing to float. A
  // negative value that rounds to zero keeps its sign, as "-0.000" does.
  return static_cast<Real>(thousandths / 1000.0);
}

PrimaryModel read_pdb_spheres(std::istream& pdb, const std::string& source, Real aer,
                              StructureNotes& notes, bool all_models) {
  PrimaryModel model;
  PrimaryModelBuilder builder(model, notes);

  std::string line;
  long line_no = 0;
  ConformerChoice conformer;
  int models = 0;             // MODEL records seen
  bool first_ended = false;   // past the first model's ENDMDL
  while (std::getline(pdb, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("MODEL", 0) == 0) {
      // A MODEL record without the ENDMDL before it ends the first model too.
      if (++models > 1) first_ended = true;
      continue;
    }
    if (line.rfind("ENDMDL", 0) == 0) {
      first_ended = true;
      continue;
    }
    if (first_ended && !all_models) continue;
    if (!pdb_line_accepted(line)) continue;
    // Column 17 the alternate location; 22 chain, 23-26 number, 27 insertion code.
    const char altloc = line.size() > 16 ? line[16] : ' ';
    if (!conformer.keeps(line.size() > 21 ? line.substr(21, 6) : std::string(), altloc)) continue;
    builder.check_room();
    const auto v = pdb_coordinates(line, source, line_no);
    builder.add_atom(line, v[0], v[1], v[2]);
  }
  if (pdb.bad()) throw records::InputError(source, line_no, "read failure");
  if (models > 1 && !all_models) notes.push_back(ModelsLeftOut{source, models});
  builder.finish(aer);
  return model;
}

}  // namespace mortavel
