// The one reader of PDB-format text in the program.
#include "structure/pdb_reader.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include "core/constants.hpp"
#include "core/run_stop.hpp"
#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"

namespace mortavel {

using records::Console;
using records::Log;

std::string pdblog_name(int sequence) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "pdblog%03d.txt", sequence);
  return buf;
}

std::ostream& PdbLog::open_next(bool internal) {
  ++sequence_;
  name_ = pdblog_name(sequence_);
  file_.reset();
  temp_.reset();
  if (internal) {
    file_ = std::make_unique<std::ofstream>(name_);
    if (!*file_) throw records::InputError(name_, 0, "cannot create the PDB-reading log");
    stream_ = file_.get();
  } else {
    temp_ = std::make_unique<TempFile>();
    stream_ = &temp_->stream();
  }
  return *stream_;
}

bool pdb_line_accepted(const std::string& raw) {
  // Columns 1-4 record name, 14 first letter of a name written from column 14,
  // 18-20 residue name.
  std::string line = raw;
  if (line.size() < 80) line.resize(80, ' ');
  const bool not_hydrogen = line[13] != 'H';
  if (line.compare(0, 4, "ATOM") == 0) return not_hydrogen;
  if (line.compare(0, 4, "HETA") == 0) return not_hydrogen && line.compare(17, 3, "HOH") != 0;
  return false;
}

void pdbread(std::istream& pdb, const std::string& source, Real aer, bool internal,
             PrimaryModel& model, PdbLog& pdblog, records::Outputs& out) {
  std::ostream& plog = pdblog.open_next(internal);
  if (internal) {
    records::emit_text(out, Console | Log, " Open PDB-reading log file :" + pdblog.name() + "\n");
  }
  model.clear();

  // Columns 31-38 x, 39-46 y, 47-54 z, each read as a free-format real.
  struct Coordinate { const char* name; int first; };
  constexpr Coordinate coords[3] = {{"x", 31}, {"y", 39}, {"z", 47}};

  std::string line;
  long line_no = 0;
  while (std::getline(pdb, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!pdb_line_accepted(line)) continue;
    const int n = model.size() + 1;
    if (n > constants::primary_capacity) {
      records::emit_free(out, Console | Log,
                         {" ***ERROR: NUMBER OF ATOMS IN THE PRIMARY HYDRODYNAMIC MODEL=", n,
                          " GREATER THAN PROGRAM DIMENSION = ", constants::primary_capacity});
      throw RunStop("too many atoms in the primary model");
    }
    Real v[3];
    for (int k = 0; k < 3; ++k) {
      try {
        v[k] = static_cast<Real>(records::read_free_real_in_field(line, coords[k].first, 8));
      } catch (const records::FieldError& e) {
        throw records::InputError(source, line_no,
                                  "columns " + std::to_string(coords[k].first) + "-" +
                                      std::to_string(coords[k].first + 7) + " (" + coords[k].name +
                                      " coordinate): " + e.what());
      }
    }
    model.x.push_back(v[0]);
    model.y.push_back(v[1]);
    model.z.push_back(v[2]);
    std::string cols = line.substr(0, std::min<std::size_t>(line.size(), 72));
    plog << records::format("(I5,3X,A72)", {n, cols});
  }
  if (pdb.bad()) throw records::InputError(source, line_no, "read failure");

  const int n = static_cast<int>(model.x.size());
  model.r.assign(n, aer);

  // Translate so that the smallest coordinate - radius is 0 on every axis. A
  // model without spheres has nothing to translate: the vector stays 0.
  std::vector<Real>* axes[3] = {&model.x, &model.y, &model.z};
  for (int a = 0; a < 3; ++a) {
    std::vector<Real>& c = *axes[a];
    if (n == 0) break;
    Real lo = std::numeric_limits<Real>::max();
    for (int i = 0; i < n; ++i) lo = std::min(lo, c[i] - model.r[i]);
    for (int i = 0; i < n; ++i) c[i] -= lo;
    model.translation[a] = lo;
  }
  for (int a = 0; a < 3; ++a) {
    const std::vector<Real>& c = *axes[a];
    Real hi = 0.0f;
    for (int i = 0; i < n; ++i) hi = std::max(hi, c[i] + model.r[i]);
    model.box[a] = hi;
  }

  records::emit(out, Log, "('    Number of atoms detected :',I6)", {n});
  const std::string placed =
      records::format("('    Origin of coordinates translated to :',3F8.3,/,'    Dimensions of enclosing box :',3F8.3)",
                      {model.translation[0], model.translation[1], model.translation[2],
                       model.box[0], model.box[1], model.box[2]});
  records::emit_text(out, Log, placed);
  plog << placed;
  plog.flush();
}

}  // namespace mortavel
