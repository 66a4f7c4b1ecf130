#include "structure/pixbit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/case_names.hpp"
#include "records/framed_records.hpp"
#include "records/input_error.hpp"
#include "records/run_stop.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

using records::Console;

namespace {

// Voxels along one axis: the quotient plus 0.45, truncated, in single
// precision as the file's writers expect. The caller has checked that the
// quotient is at most a million.
int voxel_count(Real length, Real spacing) {
  return static_cast<int>(length / spacing + 0.45f);
}

// Refuses the centre of voxel `ijk` (from 1) unless the pseudo-PDB text
// (F8.3) holds it and moves it by at most 1 % of the spacing.
void check_centre(const std::string& in_name, Real spacing, const int ijk[3],
                  const std::array<Real, 3>& centre) {
  const std::string voxel = "voxel (" + std::to_string(ijk[0]) + ", " + std::to_string(ijk[1]) +
                            ", " + std::to_string(ijk[2]) + ")";
  double moved2 = 0.0;
  for (int a = 0; a < 3; ++a) {
    const std::optional<Real> written = pdb_field_value(centre[a]);
    if (!written) {
      throw records::InputError(in_name, 0,
                                "the centre of " + voxel + " lies " +
                                    records::number_text(centre[a]) + " Angstroms along " +
                                    "xyz"[a] + "; the pseudo-PDB coordinates (F8.3) hold less "
                                    "than 10000 Angstroms: the box or SPACING (record 1) is "
                                    "too large");
    }
    const double d = static_cast<double>(*written) - centre[a];
    moved2 += d * d;
  }
  if (std::sqrt(moved2) > 0.01 * spacing) {
    throw records::InputError(in_name, 0,
                              "record 1: SPACING (word 4) of " + records::number_text(spacing) +
                                  " Angstroms is too small for the pseudo-PDB coordinates, which "
                                  "keep three decimals: the centre of " + voxel + " moves by " +
                                  records::number_text(static_cast<float>(std::sqrt(moved2))) +
                                  " Angstroms, more than 1 % of the spacing");
  }
}

// The bytes left in the stream after its current position, or the largest
// value when the stream cannot tell.
std::uint64_t bytes_left(std::istream& in) {
  const auto here = in.tellg();
  if (here == std::istream::pos_type(-1)) return std::numeric_limits<std::uint64_t>::max();
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  in.clear();
  in.seekg(here);
  if (end == std::istream::pos_type(-1) || end < here) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(end - here);
}

}  // namespace

PixbitGrid read_pixbit(std::istream& in, const std::string& in_name, StructureNotes& notes) {
  notes.push_back(PixbitEntered{in_name});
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
  notes.push_back(PixbitBox{xlen, ylen, zlen});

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
  notes.push_back(PixbitVoxels{g.ncolumns, g.nrows, g.nslices, nt, nw});
  if (nw > pixbit_capacity_bytes) {
    RunStop stop(Console, "(' NUMBER OF PIXBIT8 VALUES',I7,' EXCEEDS DIMENSION',I7)",
                 {nw, pixbit_capacity_bytes});
    stop.add(Console, "(4X,A,', record 1: the box holds',I8,' x',I8,' x',I8,' voxels')",
             {in_name, g.ncolumns, g.nrows, g.nslices});
    throw stop;
  }
  // Every byte record takes 9 bytes with its length markers: a file too
  // short for the records the box needs is refused before any is read.
  const std::uint64_t left = bytes_left(in);
  if (left / 9 < static_cast<std::uint64_t>(nw)) {
    throw records::InputError(in_name, 0,
                              "the box of " + std::to_string(g.ncolumns) + " x " +
                                  std::to_string(g.nrows) + " x " + std::to_string(g.nslices) +
                                  " voxels needs " + std::to_string(nw) +
                                  " byte records after record 1, but the " + std::to_string(left) +
                                  " bytes left in the file hold at most " +
                                  std::to_string(left / 9));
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

  // The voxels walked in file order, x fastest, then y, then z, as far as
  // the bytes read reach. Each set voxel's centre must survive the
  // pseudo-PDB text (F8.3) that the results are defined by: inside its
  // field, and moved by the rounding to three decimals by no more than 1 %
  // of the spacing, or the model would not be the voxel map. The rounding
  // moves a coordinate by half a thousandth, and single precision by at
  // most as much again below 10000 A, so a centre by less than 0.002 A:
  // with a spacing of 0.2 A or more, and the far corner well inside the
  // field, no centre needs the test.
  const int most = std::max({g.ncolumns, g.nrows, g.nslices});
  const bool is_checked_each = spacing < 0.2f || (static_cast<double>(most) - 0.5) * spacing > 9000.0;
  const long long present = std::min(nt, 8 * static_cast<long long>(bytes.size()));
  int ijk[3] = {1, 1, 1};  // of voxel n, from 1
  for (long long n = 0; n < present; ++n, ++ijk[0]) {
    if (ijk[0] > g.ncolumns) {
      ijk[0] = 1;
      if (++ijk[1] > g.nrows) {
        ijk[1] = 1;
        ++ijk[2];
      }
    }
    const int bit = 7 - static_cast<int>(n % 8);  // most significant bit first
    if (((bytes[static_cast<std::size_t>(n / 8)] >> bit) & 1u) == 0) continue;
    std::array<Real, 3> centre{};
    for (int a = 0; a < 3; ++a) centre[a] = (static_cast<Real>(ijk[a]) - 0.5f) * spacing;
    if (is_checked_each) check_centre(in_name, spacing, ijk, centre);
    g.centres.push_back(centre);
  }
  g.npix = static_cast<int>(g.centres.size());
  notes.push_back(PixbitFinished{});
  return g;
}

PrimaryModel voxel_primary_model(const CaseHeader& header, StructureNotes& notes) {
  notes.push_back(PixbitOpened{header.filestruct});
  // The voxel centres pass to the primary model in memory. In internal mode
  // their pseudo-PDB lines are also kept in pdbpix.pdb, for inspection.
  notes.push_back(PseudoPdbKept{std::string(pdbpix_file)});

  const std::string name = header.structure_path();
  PixbitGrid g;
  {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw records::InputError(name, 0, "cannot open the PIXBIT file (FILESTRUCT)");
    g = read_pixbit(in, name, notes);
  }
  notes.push_back(PseudoPdbWritten{g.centres});

  const Real volume = g.spacing * g.spacing * g.spacing * static_cast<Real>(g.npix);
  notes.push_back(PixbitParameters{g.spacing, g.nslices, g.nrows, g.ncolumns, g.npix, volume});

  // The coordinates are those the pseudo-PDB text carries: rounded to three
  // decimals. The results depend on that rounding. Every centre fits its
  // field (read_pixbit refused those that do not).
  PrimaryModel model;
  PrimaryModelBuilder builder(model, notes);
  for (const std::array<Real, 3>& c : g.centres) {
    builder.check_room();
    builder.add_pseudo(c);
  }
  builder.finish(g.spacing);
  model.aer = g.spacing;
  notes.push_back(VoxelModelBuilt{model.size(), model.aer});
  return model;
}

}  // namespace mortavel
