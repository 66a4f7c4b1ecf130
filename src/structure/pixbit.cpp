#include "structure/pixbit.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/run_stop.hpp"
#include "model/case_names.hpp"
#include "records/framed_records.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

namespace {

// Voxels along one axis: the quotient plus 0.45, truncated, in single
// precision as the file's writers expect.
int voxel_count(Real length, Real spacing) {
  return static_cast<int>(length / spacing + 0.45f);
}

}  // namespace

std::string pseudo_pdb_line(int count, const std::array<Real, 3>& centre) {
  std::string line =
      records::format("('ATOM',I7,2X,'X',16X,3F8.3)", {count, centre[0], centre[1], centre[2]});
  line.pop_back();  // the record's newline
  return line;
}

PixbitGrid pixbit(std::istream& in, const std::string& in_name, const std::string& pdb_name,
                  records::Outputs& out) {
  records::emit(out, Log,
                "('    Subroutine PIXBIT has entered',/,'    PIXBIT file :',A30,/,'    Transformed into pseudo-pdb file :',A30)",
                {in_name, pdb_name});
  records::FramedReader reader(in, in_name);
  // Record 1: box lengths along x, y, z and the voxel edge, angstrom.
  const auto head = reader.read_record(16, "four reals: the box lengths along x, y, z and SPACING");
  const Real xlen = records::real_le(&head[0]);
  const Real ylen = records::real_le(&head[4]);
  const Real zlen = records::real_le(&head[8]);
  const Real spacing = records::real_le(&head[12]);
  if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
    throw records::InputError(in_name, 0,
                              "record 1: SPACING (word 4) must be a positive number of angstroms, found " +
                                  std::to_string(spacing));
  }
  for (Real len : {xlen, ylen, zlen}) {
    if (!(len >= 0.0f) || !std::isfinite(len) || len / spacing > 1.0e6f) {
      throw records::InputError(in_name, 0,
                                "record 1: box lengths must be non-negative and at most a million voxels, found " +
                                    std::to_string(xlen) + ", " + std::to_string(ylen) + ", " +
                                    std::to_string(zlen));
    }
  }

  PixbitGrid g;
  g.spacing = spacing;
  g.ncolumns = voxel_count(xlen, spacing);
  g.nrows = voxel_count(ylen, spacing);
  g.nslices = voxel_count(zlen, spacing);
  records::emit(out, Log, "('    Box dimensions X,Y,Z:',3F7.1)", {xlen, ylen, zlen});

  // A box without a voxel along one axis holds no voxel at all; the loop over
  // the other two axes would still run, up to a million squared times.
  struct Axis { int count; const char* name; Real length; };
  for (const Axis& a : {Axis{g.ncolumns, "x (NCOLUMNS)", xlen}, Axis{g.nrows, "y (NROWS)", ylen},
                        Axis{g.nslices, "z (NSLICES)", zlen}}) {
    if (a.count < 1) {
      throw records::InputError(in_name, 0,
                                std::string("record 1: the box holds no voxel along ") + a.name +
                                    ": its length " + std::to_string(a.length) +
                                    " is less than half of SPACING " + std::to_string(spacing));
    }
  }
  const long long nt = static_cast<long long>(g.ncolumns) * g.nrows * g.nslices;
  const long long nw = nt / 8;
  records::emit(out, Log,
                "('    Voxels along X, Y, Z :',3I5,/,' Total number of pixels in volume :',I8,/,' Number of INTEGER*4 pixbit values:',I8)",
                {g.ncolumns, g.nrows, g.nslices, nt, nw});
  if (nw > pixbit_capacity_bytes) {
    throw RunStop(Console, "(' NUMBER OF PIXBIT8 VALUES',I7,' EXCEEDS DIMENSION',I7)",
                  {nw, pixbit_capacity_bytes});
  }

  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(nw) + 1);
  for (long long w = 0; w < nw; ++w) {
    bytes.push_back(reader.read_record(1, "one byte of eight voxels")[0]);
  }
  // When the voxel count is not a multiple of 8, the last voxels have no
  // byte among the counted ones. A writer that packs every voxel stores them
  // in one more record: use it when the file has it, else they are clear.
  if (nt % 8 != 0) {
    in.peek();
    if (!in.eof()) bytes.push_back(reader.read_record(1, "the byte of the last voxels")[0]);
  }

  long long n = 0;
  for (int k = 1; k <= g.nslices; ++k) {
    for (int j = 1; j <= g.nrows; ++j) {
      for (int i = 1; i <= g.ncolumns; ++i, ++n) {
        const std::size_t byte = static_cast<std::size_t>(n / 8);
        if (byte >= bytes.size()) continue;
        const int bit = 7 - static_cast<int>(n % 8);  // most significant bit first
        if (((bytes[byte] >> bit) & 1u) == 0) continue;
        g.centres.push_back({(static_cast<Real>(i) - 0.5f) * spacing,
                             (static_cast<Real>(j) - 0.5f) * spacing,
                             (static_cast<Real>(k) - 0.5f) * spacing});
      }
    }
  }
  g.npix = static_cast<int>(g.centres.size());
  records::emit(out, Log, "('    Subroutine PIXBIT finished')");
  return g;
}

PixbitGrid build_voxel_model(const Settings& settings, const CaseHeader& header, PrimaryModel& model,
                    PdbLog& pdblog, records::Outputs& out) {
  records::emit(out, Console | Log, "(' Reading PIXBIT file: ',A30,/)", {header.filestruct});

  // The voxel centres pass to the primary model in memory. In internal mode
  // their pseudo-PDB lines are also kept in pdbpix.pdb, for inspection.
  const std::string pdb_name(pdbpix_file);
  std::ofstream kept;
  if (settings.internal) {
    records::emit(out, Log, "(' Writing (+)pixel coordinates to file ',A30)", {pdb_name});
    kept.open(pdb_name, std::ios::trunc);
    if (!kept) throw records::InputError(pdb_name, 0, "cannot create the pseudo-PDB file");
  }

  const std::string name = header.structure_path();
  PixbitGrid g;
  {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw records::InputError(name, 0, "cannot open the PIXBIT file (FILESTRUCT)");
    g = pixbit(in, name, pdb_name, out);
  }
  std::vector<std::string> lines;
  lines.reserve(g.centres.size());
  for (std::size_t v = 0; v < g.centres.size(); ++v) {
    lines.push_back(pseudo_pdb_line(static_cast<int>(v + 1), g.centres[v]));
    if (kept.is_open()) kept << lines.back() << '\n';
  }
  if (kept.is_open()) {
    kept.close();
    if (!kept) throw records::InputError(pdb_name, 0, "cannot write the pseudo-PDB file");
  }

  const Real volume = g.spacing * g.spacing * g.spacing * static_cast<Real>(g.npix);
  records::emit(out, Log,
                "(' Parameters in PIXBIT file: ','SPACING=',F7.4,' Angstroms',/,' NSLICES=',I4,'    NROWS=',I4,'    NCOLUMNS=',I4,'    N(+)PIXELS=',I7,/)",
                {g.spacing, g.nslices, g.nrows, g.ncolumns, g.npix});
  records::emit(out, Log, "(' Approximate volume from PIXBIT file=',1P,E10.3)", {volume});
  model.aer = g.spacing;
  records::emit(out, Res,
                "(/,7X,'      Data/results from pixbit : ',/,7X,'                       Spacing : ',F6.3,' A',/,7X,'    Nslices ; Nrows ; Ncolumns :',3I4,/,7X,'          Number of (+) pixels :',I7,/,7X,'Approx. volume from PIXBIT file:',1P,E10.2,' A^3')",
                {g.spacing, g.nslices, g.nrows, g.ncolumns, g.npix, volume});

  // The coordinates are those the pseudo-PDB text carries: rounded to three
  // decimals. The results depend on that rounding.
  PrimaryModelBuilder builder(settings.internal, model, pdblog, out);
  for (std::size_t v = 0; v < g.centres.size(); ++v) {
    builder.check_room();
    const auto x = pdb_field_value(g.centres[v][0]);
    const auto y = pdb_field_value(g.centres[v][1]);
    const auto z = pdb_field_value(g.centres[v][2]);
    if (x && y && z) {
      builder.add(lines[v], *x, *y, *z);
    } else {
      // A coordinate that F8.3 cannot hold is a field of stars: read the line
      // as the reader does, which refuses it with the reader's message.
      const auto p = pdb_coordinates(lines[v], pdb_name, static_cast<long>(v + 1));
      builder.add(lines[v], p[0], p[1], p[2]);
    }
  }
  builder.finish(model.aer);

  records::emit(out, Console | Log,
                "(' There are ',I6,' spheres ','in the primary hydrodynamic model',/,' The bead radius (Angstroms) is ',F8.4,/)",
                {model.size(), model.aer});
  return g;
}

}  // namespace mortavel

namespace mortavel {

PrimaryModel voxel_primary_model(const Settings& settings, const CaseHeader& header,
                                 PdbLog& pdblog, records::Outputs& out) {
  PrimaryModel model;
  build_voxel_model(settings, header, model, pdblog, out);
  return model;
}

}  // namespace mortavel
