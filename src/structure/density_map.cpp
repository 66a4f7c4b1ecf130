// The three map converters and MAPMODEL. Binary maps are read whole, once
// their header has been checked against the length of the file; the byte
// order is decoded from the bytes, never assumed from the machine.
#include "structure/density_map.hpp"

#include <cmath>
#include <cstring>  // for memcpy
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

#include "core/constants.hpp"
#include "model/case_names.hpp"
#include "records/fixed_fields.hpp"
#include "records/free_output.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"
#include "records/run_stop.hpp"
#include "structure/pixbit.hpp"

namespace mortavel {

using records::Console;
using records::InputError;
using records::Log;
using records::Res;

// Decodes an IEEE binary16 value: sign in bit 15, a 5-bit exponent, a 10-bit mantissa; e.g. 0x3C00
// has exponent 15 and mantissa 0, giving 1024 * 2^-10 = 1.0.
float half_to_float(std::uint16_t bits) {
  const bool negative = (bits & 0x8000u) != 0;
  const int exponent = (bits >> 10) & 0x1f;
  const int mantissa = bits & 0x3ff;
  float v;
  if (exponent == 0) {
    // Exponent 0 has no implicit leading bit: the value is mantissa * 2^-24, so 0x0001 is 2^-24
    // and 0x0000 is zero.
    v = std::ldexp(static_cast<float>(mantissa), -24);  // zero and subnormals
  } else if (exponent == 31) {
    v = mantissa == 0 ? std::numeric_limits<float>::infinity()
                      : std::numeric_limits<float>::quiet_NaN();
  } else {
    // The implicit leading 1 is restored as 0x400, so the value is (1024 + mantissa) * 2^(exponent
    // - 25), i.e. (1 + mantissa/1024) * 2^(exponent - 15).
    v = std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
  }
  return negative ? -v : v;
}

namespace {

// Assembles the word byte by byte, so the host's own byte order never matters: bytes 01 00 00 00
// give 1 read little-endian and 0x01000000 read big-endian.
std::uint32_t u32(const std::uint8_t* p, ByteOrder order) {
  if (order == ByteOrder::Little) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
  }
  return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
         std::uint32_t(p[0]) << 24;
}

std::uint16_t u16(const std::uint8_t* p, ByteOrder order) {
  return order == ByteOrder::Little ? std::uint16_t(p[0] | p[1] << 8)
                                    : std::uint16_t(p[1] | p[0] << 8);
}

// memcpy reinterprets the assembled bits as a float without breaking aliasing rules.
float f32(const std::uint8_t* p, ByteOrder order) {
  const std::uint32_t u = u32(p, order);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

std::int32_t i32(const std::uint8_t* p, ByteOrder order) {
  return static_cast<std::int32_t>(u32(p, order));
}

const char* order_name(ByteOrder order) {
  return order == ByteOrder::Little ? "little-endian" : "big-endian";
}

// The classic locale keeps '.' as the decimal point in messages, whatever the global locale is.
std::string number_text(double v) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s << v;
  return s.str();
}

// The length of a binary map in bytes; the stream is left at its start.
std::uint64_t file_length(std::istream& in, const std::string& source) {
  // Seeks to the end to measure the file, then rewinds; a failed seek or a negative position
  // becomes an InputError rather than a size.
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  in.seekg(0, std::ios::beg);
  if (end < 0 || !in) throw InputError(source, 0, "cannot find the length of the file");
  return static_cast<std::uint64_t>(end);
}

std::vector<std::uint8_t> read_bytes(std::istream& in, const std::string& source,
                                     std::uint64_t offset, std::uint64_t count,
                                     std::string_view what) {
  std::vector<std::uint8_t> bytes(count);
  in.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  // A short read leaves gcount below count, so offset + gcount is the first byte the file lacks,
  // which the message reports.
  if (static_cast<std::uint64_t>(in.gcount()) != count) {
    throw InputError(source, 0,
                     "byte " + std::to_string(offset + in.gcount()) + ": the file ends inside " +
                         std::string(what));
  }
  return bytes;
}

// Hands the `count` values of `bytes_each` bytes that start at `offset` to
// `take`, in file order, reading a megabyte at a time: a map is never held
// whole, so a sparse file of gigabytes costs no more memory than a small one.
template <typename Take>
void for_each_value(std::istream& in, const std::string& source, std::uint64_t offset,
                    std::uint64_t count, int bytes_each, Take take) {
  // A chunk holds 2^20 / bytes_each values, e.g. 262144 four-byte reals or 1048576 single bytes;
  // max keeps it at one value or more.
  const std::uint64_t per_chunk = std::max<std::uint64_t>(1, (1u << 20) / bytes_each);
  std::vector<std::uint8_t> chunk(per_chunk * static_cast<std::uint64_t>(bytes_each));
  in.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
  std::uint64_t done = 0;
  while (done < count) {
    const std::uint64_t n = std::min(per_chunk, count - done);
    const auto want = static_cast<std::streamsize>(n * static_cast<std::uint64_t>(bytes_each));
    in.read(reinterpret_cast<char*>(chunk.data()), want);
    if (in.gcount() != want) {
      throw InputError(source, 0,
                       "byte " + std::to_string(offset + done * bytes_each + in.gcount()) +
                           ": the file ends inside the densities");
    }
    // take gets a pointer into the chunk buffer, which is valid only during the call and is
    // overwritten by the next read.
    for (std::uint64_t v = 0; v < n; ++v) take(&chunk[v * static_cast<std::uint64_t>(bytes_each)]);
    done += n;
  }
}

// nx * ny * nz values of `bytes_each` bytes, or nothing when they could not
// fit in `room` bytes. Each partial product is checked before the next
// multiplication, so that no header can overflow 64 bits.
std::optional<std::uint64_t> data_bytes(std::uint64_t nx, std::uint64_t ny, std::uint64_t nz,
                                        std::uint64_t bytes_each, std::uint64_t room) {
  std::uint64_t total = bytes_each;
  for (std::uint64_t n : {nx, ny, nz}) {
    // total > room / n is exactly total * n > room under integer division, so a rejection happens
    // before any product can wrap; e.g. room 1000 with 4-byte values and 10 x 10 x 3 gives 40,
    // then 400, and 400 > 333 rejects.
    if (n != 0 && total > room / n) return std::nullopt;
    total *= n;
  }
  return total;
}

// Keeps the density range and the points above the threshold.
class PointCollector {
 public:
  static std::string grid_point(int i, int j, int k) {
    return "the grid point of column " + std::to_string(i + 1) + ", row " +
           std::to_string(j + 1) + ", slice " + std::to_string(k + 1);
  }

  // Clears the scan's range, count and points, so a MapScan can be reused; the range starts
  // inverted at plus and minus extreme, so the first density inside that bound sets both ends.
  PointCollector(MapScan& scan, const std::string& source, Real thresold, Real spacing,
                 Real extreme)
      : scan_(scan), source_(source), thresold_(thresold), spacing_(spacing) {
    scan_.max_density = -extreme;
    scan_.min_density = extreme;
    scan_.npix = 0;
    scan_.points.clear();
  }

  // The density of the grid point at 0-based indices (i, j, k) along x, y, z.
  void take(Real d, int i, int j, int k) {
    // NaN would count as empty and infinity as particle, and the density
    // range would print as stars: neither is a density.
    if (!std::isfinite(d)) {
      throw InputError(source_, 0,
                       grid_point(i, j, k) + ": the density " + number_text(d) +
                           " is not a finite number");
    }
    if (d > scan_.max_density) scan_.max_density = d;
    if (d < scan_.min_density) scan_.min_density = d;
    // Only densities strictly above the threshold count: a density equal to THRESOLD is left out.
    if (d > thresold_) add(i, j, k);
  }

 private:
  void add(int i, int j, int k) {
    // npix counts every point above the threshold, but the points list stops growing once it holds
    // more than primary_capacity entries, so the reported count stays whole while memory stays
    // bounded.
    ++scan_.npix;
    if (scan_.points.size() > static_cast<std::size_t>(constants::primary_capacity)) return;
    // Coordinates are grid indices times SPACING, with the origin at the first grid point; e.g. i
    // = 3 at a spacing of 2.5 gives x = 7.5.
    const std::array<Real, 3> p{static_cast<Real>(i) * spacing_, static_cast<Real>(j) * spacing_,
                                static_cast<Real>(k) * spacing_};
    const auto point = [&] { return grid_point(i, j, k); };
    double moved2 = 0.0;
    for (int a = 0; a < 3; ++a) {
      const std::optional<Real> written = pdb_field_value(p[a]);
      // An empty result from pdb_field_value is taken to mean that the coordinate cannot be
      // written in the F8.3 field.
      if (!written) {
        throw InputError(source_, 0,
                         point() + " lies " + number_text(p[a]) + " Angstroms along " + "xyz"[a] +
                             " from the first grid point; the pseudo-PDB coordinates (F8.3) "
                             "hold less than 10000 Angstroms: crop the map around the particle");
      }
      // The squared distance between the point and its written form adds up over the three axes.
      const double d = static_cast<double>(*written) - p[a];
      moved2 += d * d;
    }
    // The model is the pseudo-PDB text, three decimals: a spacing so small
    // that they move a point by more than 1 % of it is not this map.
    if (std::sqrt(moved2) > 0.01 * spacing_) {
      throw InputError(source_, 0,
                       "SPACING of " + number_text(spacing_) + " Angstroms (main data file) is "
                       "too small for the pseudo-PDB coordinates, which keep three decimals: " +
                           point() + " moves by " +
                           number_text(static_cast<float>(std::sqrt(moved2))) +
                           " Angstroms, more than 1 % of the spacing");
    }
    scan_.points.push_back(p);
  }

  // The collector holds references to the caller's scan and source string: both must outlive it,
  // as the locals of each reader do.
  MapScan& scan_;
  const std::string& source_;
  Real thresold_;
  Real spacing_;
};

void log_entry(records::Outputs& out, std::string_view routine, std::string_view kind,
               const std::string& source, Real thresold, Real spacing) {
  // The file name written into this entry is the fixed pdbspi_file name, whether or not that file
  // is written in this run.
  records::emit(out, Log,
                "('    Subroutine ',A,' has entered',/,'    ',A,' file :',A30,/,'    Transformed into pseudo-pdb file :',A30,/,'    THRESOLD=',G12.5,'   SPACING=',F8.4)",
                {routine, kind, source, pdbspi_file, thresold, spacing});
}

void log_exit(records::Outputs& out, std::string_view routine, const MapScan& scan) {
  records::emit_free(out, Log, {"    Largest density:", scan.max_density});
  records::emit_free(out, Log, {"    Smallest density:", scan.min_density});
  records::emit(out, Log, "('    Subroutine ',A,' finished')", {routine});
}

// --- SPIDER -------------------------------------------------------------

// A header word that holds a size: a finite, positive, whole real.
int spider_size(const std::vector<std::uint8_t>& head, int word, std::string_view name,
                ByteOrder order, const std::string& source) {
  // Word numbers count from 1, so word w sits at byte 4 * (w - 1). The bound of 2.0e9 keeps the
  // cast to int defined. A wrong byte order usually turns a size into a huge, tiny or fractional
  // real, hence the hint about ITYPEMIC.
  const float v = f32(&head[4 * (word - 1)], order);
  if (!std::isfinite(v) || v < 1.0f || v != std::trunc(v) || v > 2.0e9f) {
    throw InputError(source, 0,
                     "header word " + std::to_string(word) + " (" + std::string(name) +
                         ", byte " + std::to_string(4 * (word - 1)) +
                         "): expected a positive whole number, found " + number_text(v) +
                         " as a " + order_name(order) +
                         " real; is ITYPEMIC right (1 big-endian, 2 little-endian)?");
  }
  return static_cast<int>(v);
}

}  // namespace

MapScan read_spider_map(std::istream& in, const std::string& source, ByteOrder order,
                        Real thresold, Real spacing, records::Outputs& out) {
  log_entry(out, "SPIPDB", "SPIDER", source, thresold, spacing);
  const std::uint64_t length = file_length(in, source);
  // Only the first 30 words are decoded; the rest of the header is skipped through labbyt.
  constexpr std::uint64_t words_read = 30;
  if (length < 4 * words_read) {
    throw InputError(source, 0,
                     "the file has " + std::to_string(length) +
                         " bytes, fewer than the 120 of the 30 header words of a SPIDER file");
  }
  const auto head = read_bytes(in, source, 0, 4 * words_read, "the SPIDER header");

  MapScan scan;
  // Words 1 (slices), 2 (rows) and 12 (columns).
  scan.nslices = spider_size(head, 1, "NZ, slices", order, source);
  scan.nrows = spider_size(head, 2, "NY, rows", order, source);
  scan.ncolumns = spider_size(head, 12, "NX, columns", order, source);
  records::emit(out, Log, "('Data taken from header: ',/,'NSLICES,NROWS,NCOLUMNS:',3I4)",
                {scan.nslices, scan.nrows, scan.ncolumns});

  // The header fills whole records of one image row each, 1024 bytes at least.
  const long long lenbyt = 4LL * scan.ncolumns;
  const long long labrec = (1024 + lenbyt - 1) / lenbyt;
  const long long labbyt = labrec * lenbyt;
  // Word 22 is at byte 84; it is converted only when finite and below 1e15, so that the cast to
  // long long is defined, and -1 otherwise, which cannot match a positive labbyt.
  const float labbyt2_word = f32(&head[4 * 21], order);  // word 22
  const long long labbyt2 =
      std::isfinite(labbyt2_word) && std::fabs(labbyt2_word) < 1.0e15f
          ? static_cast<long long>(labbyt2_word)
          : -1;
  records::emit(out, Log,
                "('LABBYT is the total number of bytes in the header',/,'  LABBYT (calculated): ',I4,'   LABBYT2 (from file): ',I4)",
                {labbyt, labbyt2});
  // The trunc test also catches a fractional word such as 1200.5, which the cast would have turned
  // into a matching 1200; a mismatch ends the run rather than the case.
  if (labbyt != labbyt2 || labbyt2_word != std::trunc(labbyt2_word)) {
    RunStop stop = RunStop::with_text(
        Console, records::free_line({"ERROR IN SUBROUTINE SPIPDB: LABBYT.NE.LABBYT2"}));
    stop.add_text(Console, records::free_line({labbyt, ".NE.", labbyt2_word}));
    stop.add_text(Console, " in the header (word 22, byte 84) of the SPIDER file " + source + "\n");
    throw stop;
  }

  // The space left after the header is clamped at zero when the header would reach beyond the
  // file.
  const std::uint64_t room = length - static_cast<std::uint64_t>(std::min<long long>(
                                          labbyt, static_cast<long long>(length)));
  const auto data = data_bytes(static_cast<std::uint64_t>(scan.ncolumns), scan.nrows,
                               scan.nslices, 4, room);
  // SPIDER files must match exactly: 64 x 64 x 64 reals give lenbyt 256, labbyt 1024 and 1048576
  // data bytes, so the file must be 1049600 bytes long, with nothing missing and nothing extra.
  if (!data || static_cast<std::uint64_t>(labbyt) + *data != length) {
    const std::string claimed =
        data ? std::to_string(static_cast<std::uint64_t>(labbyt) + *data) : "more";
    throw InputError(source, 0,
                     "the header claims " + std::to_string(scan.ncolumns) + " x " +
                         std::to_string(scan.nrows) + " x " + std::to_string(scan.nslices) +
                         " reals after " + std::to_string(labbyt) + " header bytes, " + claimed +
                         " bytes in all, but the file has " + std::to_string(length) + " bytes");
  }
  records::emit(out, Console, "(1X,I4,' byte records in header skipped')", {labbyt});

  PointCollector collect(scan, source, thresold, spacing, 9.0e32f);
  // The counters advance after each value: i along x up to ncolumns, then j along y, then k along
  // z.
  int i = 0, j = 0, k = 0;  // x fastest, then y, then z
  for_each_value(in, source, static_cast<std::uint64_t>(labbyt), *data / 4, 4,
                 [&](const std::uint8_t* p) {
                   collect.take(f32(p, order), i, j, k);
                   if (++i == scan.ncolumns) {
                     i = 0;
                     // The comma operator resets j and advances k in a single step when a slice is
                     // complete.
                     if (++j == scan.nrows) j = 0, ++k;
                   }
                 });
  log_exit(out, "SPIPDB", scan);
  return scan;
}

// --- MRC ----------------------------------------------------------------

namespace {

// The MRC header is always 1024 bytes; the extended header of NSYMBT bytes follows it, and then
// the densities.
constexpr std::uint64_t mrc_header_bytes = 1024;

// The header words that the reader uses (MRC2014, words numbered from 1).
struct MrcHeader {
  ByteOrder order = ByteOrder::Little;
  std::int32_t n[3]{};      // words 1-3: columns, rows, sections
  std::int32_t mode = 0;    // word 4
  std::int32_t axis[3]{};   // words 17-19: MAPC, MAPR, MAPS (1 = x, 2 = y, 3 = z)
  std::int32_t nsymbt = 0;  // word 24: bytes of extended header
};

// A width of 0 marks a mode this reader cannot decode; the same table both validates the mode and
// sizes each value.
int mode_bytes(std::int32_t mode) {
  switch (mode) {
    case 0: return 1;
    case 1: case 6: case 12: return 2;
    case 2: return 4;
    default: return 0;
  }
}

// True only for a permutation of 1, 2 and 3: {2, 1, 3} passes, while {1, 1, 3} and {0, 2, 3} fail.
// seen is indexed by axis number, so slot 0 stays unused.
bool is_axis_order(const std::int32_t a[3]) {
  bool seen[4] = {false, false, false, false};
  for (int k = 0; k < 3; ++k) {
    if (a[k] < 1 || a[k] > 3 || seen[a[k]]) return false;
    seen[a[k]] = true;
  }
  return true;
}

// The byte order from the machine stamp (word 54, byte 212): 0x44 first for
// little-endian, 0x11 for big-endian. Files from writers that leave the stamp
// empty are read in the order that gives a readable mode and axis order.
ByteOrder mrc_byte_order(const std::vector<std::uint8_t>& h, const std::string& source,
                         records::Outputs& out) {
  if (h[212] == 0x44) return ByteOrder::Little;
  if (h[212] == 0x11) return ByteOrder::Big;
  // Little-endian is tried first, so a header that reads sensibly in both orders is taken as
  // little-endian.
  for (ByteOrder o : {ByteOrder::Little, ByteOrder::Big}) {
    // Bytes 64, 68 and 72 are words 17-19, MAPC, MAPR and MAPS; byte 12 is word 4, the mode.
    const std::int32_t a[3] = {i32(&h[64], o), i32(&h[68], o), i32(&h[72], o)};
    if (mode_bytes(i32(&h[12], o)) != 0 && is_axis_order(a)) {
      records::emit(out, Log, "('    No machine stamp (word 54); the header reads as ',A)",
                    {order_name(o)});
      return o;
    }
  }
  // The four stamp bytes are shown in hex, since under an unknown order they have no number to
  // show.
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%02X %02X %02X %02X", h[212], h[213], h[214], h[215]);
  throw InputError(source, 0,
                   std::string("header word 54 (machine stamp, byte 212): unknown stamp ") +
                       stamp + ", and neither byte order gives a known mode (word 4) and axis "
                       "order (words 17-19): is this an MRC file?");
}

MrcHeader mrc_header(const std::vector<std::uint8_t>& h, const std::string& source,
                     records::Outputs& out) {
  MrcHeader m;
  // Every later word depends on the byte order, so it is settled first.
  m.order = mrc_byte_order(h, source, out);
  for (int k = 0; k < 3; ++k) m.n[k] = i32(&h[4 * k], m.order);
  m.mode = i32(&h[12], m.order);
  for (int k = 0; k < 3; ++k) m.axis[k] = i32(&h[64 + 4 * k], m.order);
  m.nsymbt = i32(&h[92], m.order);

  const char* const size_names[3] = {"NX, columns", "NY, rows", "NZ, sections"};
  for (int k = 0; k < 3; ++k) {
    // Every size must be at least 1, which also keeps the products used later in data_bytes and
    // scan_mrc_values nonzero.
    if (m.n[k] < 1) {
      throw InputError(source, 0,
                       "header word " + std::to_string(k + 1) + " (" + size_names[k] + ", byte " +
                           std::to_string(4 * k) + "): expected a positive size, found " +
                           std::to_string(m.n[k]));
    }
  }
  if (mode_bytes(m.mode) == 0) {
    throw InputError(source, 0,
                     "header word 4 (mode, byte 12): data mode " + std::to_string(m.mode) +
                         " cannot be read; the readable modes are 0 (8-bit integers), 1 (16-bit "
                         "integers), 2 (32-bit reals), 6 (16-bit unsigned integers) and 12 "
                         "(16-bit reals)");
  }
  // Only an all-zero triple gets the default order; any other triple that is not a permutation is
  // rejected below.
  if (m.axis[0] == 0 && m.axis[1] == 0 && m.axis[2] == 0) {
    // Writers older than the standard leave the axis words empty: the
    // standard order, columns along x.
    m.axis[0] = 1;
    m.axis[1] = 2;
    m.axis[2] = 3;
    records::emit(out, Log, "('    MAPC, MAPR, MAPS are 0: columns along x, rows y, sections z')");
  } else if (!is_axis_order(m.axis)) {
    throw InputError(source, 0,
                     "header words 17-19 (MAPC, MAPR, MAPS, bytes 64-75): expected an order of "
                     "the axes 1, 2, 3, found " + std::to_string(m.axis[0]) + ", " +
                         std::to_string(m.axis[1]) + ", " + std::to_string(m.axis[2]));
  }
  // A negative length is rejected before it is added to the 1024-byte offset, where it would wrap
  // as unsigned.
  if (m.nsymbt < 0) {
    throw InputError(source, 0,
                     "header word 24 (NSYMBT, extended header length, byte 92): expected a "
                     "length in bytes, found " + std::to_string(m.nsymbt));
  }
  return m;
}

// Columns fastest, then rows, then sections; MAPC, MAPR and MAPS say which
// of x, y and z each is.
template <typename Decode>
void scan_mrc_values(std::istream& in, const std::string& source, std::uint64_t offset,
                     int bytes_each, const MrcHeader& h, Decode decode, PointCollector& collect) {
  // at[axis] is the grid index along x, y or z of the current value.
  int at[3] = {0, 0, 0};
  // ac, ar and as are the 0-based x/y/z axes along which columns, rows and sections run: MAPC = 3,
  // MAPR = 1, MAPS = 2 make the fastest index z, then x, then y.
  const int ac = h.axis[0] - 1, ar = h.axis[1] - 1, as = h.axis[2] - 1;
  const std::uint64_t count = static_cast<std::uint64_t>(h.n[0]) * static_cast<std::uint64_t>(h.n[1]) *
                              static_cast<std::uint64_t>(h.n[2]);
  for_each_value(in, source, offset, count, bytes_each, [&](const std::uint8_t* p) {
    collect.take(decode(p), at[0], at[1], at[2]);
    // The index along the column axis is compared with the column count n[0], not with an x
    // extent; it wraps into the row axis, which wraps into the section axis.
    if (++at[ac] == h.n[0]) {
      at[ac] = 0;
      if (++at[ar] == h.n[1]) at[ar] = 0, ++at[as];
    }
  });
}

}  // namespace

MapScan read_mrc_map(std::istream& in, const std::string& source, Real thresold, Real spacing,
                     records::Outputs& out) {
  records::emit(out, Console | Log, "(' Open MRC file:',A30)", {source});
  log_entry(out, "MRCPDB", "MRC", source, thresold, spacing);
  const std::uint64_t length = file_length(in, source);
  if (length < mrc_header_bytes) {
    throw InputError(source, 0,
                     "the file has " + std::to_string(length) +
                         " bytes, fewer than the 1024 of an MRC header");
  }
  const auto head = read_bytes(in, source, 0, mrc_header_bytes, "the MRC header");
  const MrcHeader h = mrc_header(head, source, out);
  records::emit(out, Log,
                "('    MRC header: ',A,', mode',I3,', columns, rows, sections',3I6,/,'    MAPC, MAPR, MAPS',3I2,', extended header of',I8,' bytes')",
                {order_name(h.order), h.mode, h.n[0], h.n[1], h.n[2], h.axis[0], h.axis[1],
                 h.axis[2], h.nsymbt});

  // mode_bytes cannot be 0 here, because mrc_header has already rejected unreadable modes.
  const int bytes_each = mode_bytes(h.mode);
  // With NSYMBT 0 the densities start at byte 1024; with NSYMBT 1024 they start at byte 2048.
  const std::uint64_t offset = mrc_header_bytes + static_cast<std::uint64_t>(h.nsymbt);
  const std::uint64_t room = length > offset ? length - offset : 0;
  const auto data = data_bytes(static_cast<std::uint64_t>(h.n[0]), static_cast<std::uint64_t>(h.n[1]),
                               static_cast<std::uint64_t>(h.n[2]), static_cast<std::uint64_t>(bytes_each), room);
  // Unlike SPIDER, only a file too short for the data is an error: extra bytes after the densities
  // are merely logged.
  if (!data) {
    throw InputError(source, 0,
                     "the header claims " + std::to_string(h.n[0]) + " x " +
                         std::to_string(h.n[1]) + " x " + std::to_string(h.n[2]) +
                         " values of mode " + std::to_string(h.mode) + " (" +
                         std::to_string(bytes_each) + " bytes each) after byte " +
                         std::to_string(offset) + " (header and extended header), but the file "
                         "has only " + std::to_string(length) + " bytes");
  }
  if (offset + *data < length) {
    records::emit(out, Log, "('    The file goes on for',I10,' bytes after the densities; they are not read')",
                  {length - offset - *data});
  }
  // The grid step that the header gives (cell length over intervals, words
  // 11-13 and 8-10) should be SPACING; a map reported at another scale gives
  // a particle of another size, so a difference is pointed out.
  for (int k = 0; k < 3; ++k) {
    // Words 8-10 (bytes 28-39) give the grid intervals and words 11-13 (bytes 40-51) the cell
    // lengths; e.g. 256 Å over 128 intervals is a step of 2.0 Å, and with SPACING 2.1 the
    // difference of 0.1 exceeds 0.021, so a note is written.
    const std::int32_t intervals = i32(&head[28 + 4 * k], h.order);
    const float cell = f32(&head[40 + 4 * k], h.order);
    // Axes with no usable interval count or cell length are passed over silently; SPACING is used
    // in every case.
    if (intervals < 1 || !(cell > 0.0f) || !std::isfinite(cell)) continue;
    const float step = cell / static_cast<float>(intervals);
    if (std::fabs(step - spacing) > 0.01f * spacing) {
      records::emit(out, Console | Log,
                    "(' Note: the MRC header gives a grid step of',F9.4,' A along ',A,'; SPACING=',F9.4,' A is used')",
                    {step, std::string(1, "xyz"[k]), spacing});
    }
  }

  MapScan scan;
  int along[3];
  // Turns column/row/section counts into x/y/z extents: with MAPC = 2, the column count n[0]
  // becomes the y extent, stored as nrows.
  for (int k = 0; k < 3; ++k) along[h.axis[k] - 1] = h.n[k];
  scan.ncolumns = along[0];
  scan.nrows = along[1];
  scan.nslices = along[2];

  PointCollector collect(scan, source, thresold, spacing, 9.0e12f);
  const ByteOrder o = h.order;
  // Each mode's decoder is handed to a single generic lambda, so the decode call is made directly
  // for every value instead of through a per-value switch.
  const auto scan_values = [&](int bytes_each_value, auto decode) {
    scan_mrc_values(in, source, offset, bytes_each_value, h, decode, collect);
  };
  switch (h.mode) {
    case 0:  // signed bytes in MRC2014
      scan_values(1, [](const std::uint8_t* q) { return static_cast<Real>(static_cast<std::int8_t>(*q)); });
      break;
    case 1:
      // The two bytes are assembled in file order first and then read as a signed 16-bit integer;
      // mode 6 below keeps them unsigned.
      scan_values(2, [o](const std::uint8_t* q) { return static_cast<Real>(static_cast<std::int16_t>(u16(q, o))); });
      break;
    case 2:
      scan_values(4, [o](const std::uint8_t* q) { return f32(q, o); });
      break;
    case 6:
      scan_values(2, [o](const std::uint8_t* q) { return static_cast<Real>(u16(q, o)); });
      break;
    case 12:
      scan_values(2, [o](const std::uint8_t* q) { return half_to_float(u16(q, o)); });
      break;
  }
  log_exit(out, "MRCPDB", scan);
  return scan;
}

// --- Text grid ----------------------------------------------------------

MapScan read_text_grid(std::istream& in, const std::string& source,
                       const MapInput::GridSize& size, Real thresold, Real spacing,
                       records::Outputs& out) {
  // A size over text_grid_dimension on any axis ends the run rather than the case, with a message
  // for that axis.
  constexpr int dimension = text_grid_dimension;
  struct Limit { int value; const char* text; };
  const Limit limits[] = {{size.nrows, "NUMBER OF ROWS GREATER THAN DIMENSION"},
                          {size.ncolumns, "NUMBER OF COLUMNS GREATER THAN DIMENSION"},
                          {size.nslices, "NUMBER OF SLICES GREATER THAN DIMENSION"}};
  for (const Limit& l : limits) {
    if (l.value > dimension) {
      throw RunStop::with_text(Console, records::free_line({l.text, l.value, dimension}));
    }
  }
  log_entry(out, "FMTPDB", "FORMATTED", source, thresold, spacing);

  MapScan scan;
  scan.ncolumns = size.ncolumns;
  scan.nrows = size.nrows;
  scan.nslices = size.nslices;
  PointCollector collect(scan, source, thresold, spacing, 9.0e32f);

  // Layout 6F10.4: cols 1-10, 11-20, ..., 51-60, six densities to a line;
  // every row starts on a new line.
  constexpr int per_line = 6;
  constexpr int width = 10;
  std::string line;
  long line_no = 0;
  for (int k = 0; k < size.nslices; ++k) {
    // Rows are filled from the last to the first: with NROWS = 4 the file's rows of each slice get
    // y indices 3, 2, 1, 0.
    for (int j = size.nrows - 1; j >= 0; --j) {
      // Each row starts on a new line: NCOLUMNS = 14 takes three lines of 6, 6 and 2 values, for
      // first = 0, 6 and 12.
      for (int first = 0; first < size.ncolumns; first += per_line) {
        if (!std::getline(in, line)) {
          throw InputError(source, line_no + 1,
                           "unexpected end of file: expected the densities of row " +
                               std::to_string(j + 1) + " of slice " + std::to_string(k + 1) +
                               " (NCOLUMNS=" + std::to_string(size.ncolumns) +
                               " values, six per line; the grid is NROWS=" +
                               std::to_string(size.nrows) + " by NSLICES=" +
                               std::to_string(size.nslices) + " rows)");
        }
        ++line_no;
        // The map is opened in binary mode, so a CRLF line ending keeps its '\r', which is removed
        // here before the fields are cut out.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const int count = std::min(per_line, size.ncolumns - first);
        for (int f = 0; f < count; ++f) {
          // Field f starts at column 1 + 10f: columns 1, 11, ..., 51.
          const int col = 1 + f * width;
          // A blank field would read as zero: here it is a row shorter than NCOLUMNS.
          const std::string_view text = records::field_text(line, col, width);
          if (text.find_first_not_of(' ') == std::string_view::npos) {
            throw InputError(source, line_no,
                             "columns " + std::to_string(col) + "-" +
                                 std::to_string(col + width - 1) +
                                 ": expected a density (F10.4), found blanks: the line holds " +
                                 "fewer values than row " + std::to_string(j + 1) + " of slice " +
                                 std::to_string(k + 1) + " needs (NCOLUMNS=" +
                                 std::to_string(size.ncolumns) + ")");
          }
          double v;
          try {
            // A field that cannot be read as F10.4 becomes an InputError naming the line, the
            // columns and "density".
            v = records::read_real_field(line, col, width, 4);
          } catch (const records::FieldError& e) {
            throw records::field_input_error(source, line_no, col, width, "density", e);
          }
          // first + f is the x index of the value within its row.
          collect.take(static_cast<Real>(v), first + f, j, k);
        }
      }
    }
  }
  // More text after the grid means that NROWS, NCOLUMNS or NSLICES do not
  // describe the file: the grid read would be wrong.
  while (std::getline(in, line)) {
    ++line_no;
    // Blank or whitespace-only lines after the grid are allowed; any other text ends the read with
    // an error.
    if (line.find_first_not_of(" \t\r") != std::string::npos) {
      throw InputError(source, line_no,
                       "the grid of NSLICES=" + std::to_string(size.nslices) + " slices of NROWS=" +
                           std::to_string(size.nrows) + " rows of NCOLUMNS=" +
                           std::to_string(size.ncolumns) +
                           " values has ended, but the file goes on: check the grid size");
    }
  }
  // End of file is expected here; only bad() signals an actual read failure.
  if (in.bad()) throw InputError(source, line_no, "read failure");
  log_exit(out, "FMTPDB", scan);
  return scan;
}

// --- MAPMODEL -----------------------------------------------------------

PrimaryModel map_primary_model(const Settings& settings, const CaseHeader& header,
                               const MapInput& map, PdbLog& pdblog, records::Outputs& out) {
  records::emit(out, Console | Log,
                "(' Parameters for 3D structure:  THRESOLD=',F8.4,'   SPACING=',F4.1,' Angs.',/)",
                {map.thresold, map.spacing});
  PrimaryModel model;
  // aer starts as SPACING and is later passed to builder.finish.
  model.aer = map.spacing;
  records::emit(out, Console | Log, "(' Type of structural file format ITYPEMIC=',I3)",
                {map.itypemic});
  if (!map.has_known_type()) {
    RunStop stop = RunStop::with_text(
        Console, records::free_line({"VALUE NOT VALID FOR ITYPEMIC=", map.itypemic}));
    // When the line that set ITYPEMIC is known, its place in the main data file is added to the
    // message.
    if (map.itypemic_line > 0) add_place(stop, Console, map.source, map.itypemic_line);
    throw stop;
  }
  // Type 3 is not announced here because read_mrc_map writes its own "Open MRC file" line.
  switch (map.itypemic) {
    case 1: records::emit(out, Console | Log, "(' Reading SPIDER (SGI/SUN) file: ',A30,/)", {header.filestruct}); break;
    case 2: records::emit(out, Console | Log, "(' Reading SPIDER (LINUX/DEC) file: ',A30,/)", {header.filestruct}); break;
    case 4: records::emit(out, Console | Log, "(' Reading FORMATTED file: ',A30,/)", {header.filestruct}); break;
    default: break;
  }

  // The grid points pass to the primary model in memory. In internal mode
  // their pseudo-PDB lines are also kept in pdbspi.pdb, for inspection.
  const std::string pdb_name(pdbspi_file);
  std::ofstream kept;
  if (settings.internal) {
    records::emit(out, Log, "(' Writing (+)pixel coordinates to file ',A30)", {pdb_name});
    // The file is written only in internal mode and is truncated, so points from an earlier run do
    // not remain.
    kept.open(pdb_name, std::ios::trunc);
    if (!kept) throw InputError(pdb_name, 0, "cannot create the pseudo-PDB file");
  }

  const std::string name = header.structure_path();
  MapScan scan;
  {
    // The stream lives only inside this block, so the map is closed before the model is built; it
    // is opened binary for every type, including the text grid.
    std::ifstream in(name, std::ios::binary);
    if (!in) throw InputError(name, 0, "cannot open the density map (FILESTRUCT)");
    switch (map.itypemic) {
      case 1:
      case 2:
        // ITYPEMIC 1 reads the SPIDER words as big-endian, and 2 as little-endian.
        scan = read_spider_map(in, name, map.itypemic == 1 ? ByteOrder::Big : ByteOrder::Little,
                               map.thresold, map.spacing, out);
        records::emit(out, Console | Log,
                      "(' Parameters from SPIDER file:',/,' NSLICES=',I4,'    NROWS=',I4,'    NCOLUMNS=',I4)",
                      {scan.nslices, scan.nrows, scan.ncolumns});
        break;
      case 3:
        scan = read_mrc_map(in, name, map.thresold, map.spacing, out);
        break;
      // The remaining type reads the grid whose size the main data file gives; text_grid is
      // dereferenced, so it must hold a value here.
      default:
        records::emit(out, Console | Log,
                      "(' Parameters from main input file:',/,' NSLICES=',I4,'    NROWS=',I4,'    NCOLUMNS=',I4)",
                      {map.text_grid->nslices, map.text_grid->nrows, map.text_grid->ncolumns});
        scan = read_text_grid(in, name, *map.text_grid, map.thresold, map.spacing, out);
        break;
    }
  }

  records::emit(out, Console | Log, "(' Minimum and maximum values of density :',2F9.4)",
                {scan.min_density, scan.max_density});
  records::emit(out, Console | Log, "(' N(+)PIXELS (density higher than THRESOLD) =',I7,/)",
                {scan.npix});
  // SPACING cubed times the count of points above the threshold: a spacing of 2 Å and 1000 points
  // give 8000 Å^3. The count includes any points past the stored capacity.
  const Real volume = map.spacing * map.spacing * map.spacing * static_cast<Real>(scan.npix);
  // Divided in double, so the fraction stays accurate even for very large grids.
  const Real fraction =
      static_cast<Real>(static_cast<double>(scan.npix) / static_cast<double>(scan.grid_size()));
  records::emit(out, Console | Log, "(' Approximate volume from SPIDER file=',1P,E10.3,' Angs^3')",
                {volume});
  records::emit(out, Console | Log, "(' Fraction of grid volume:',F7.4)", {fraction});
  records::emit(out, Res,
                "(/,5X,'Data/results from structural file: ',1X,A30,/,7X,'            Type of file format: ',I2,/,7X,'                       Thresold: ',F5.2,/,7X,'                       Spacing : ',F6.3,' A',/,7X,'    Nslices ; Nrows ; Ncolumns : ',3I4,/,7X,'          Number of (+) pixels : ',I7,/,3X,'Approx. volume from structural file: ',1P,E9.2,' A^3')",
                {header.filestruct, map.itypemic, map.thresold, map.spacing, scan.nslices,
                 scan.nrows, scan.ncolumns, scan.npix, volume});

  // The coordinates are those the pseudo-PDB text carries: rounded to three
  // decimals, as the results depend on that rounding. Every point fits
  // (the collector refused those that do not).
  PrimaryModelBuilder builder(settings.internal, model, pdblog, out);
  for (std::size_t v = 0; v < scan.points.size(); ++v) {
    // check_room runs before every add, and the stored points number at most one more than
    // primary_capacity.
    builder.check_room();
    const auto& p = scan.points[v];
    // Pseudo-PDB lines are numbered from 1, in the order in which the scan found the points.
    const std::string line = pseudo_pdb_line(static_cast<int>(v + 1), p);
    if (kept.is_open()) kept << line << '\n';
    builder.add(line, *pdb_field_value(p[0]), *pdb_field_value(p[1]), *pdb_field_value(p[2]));
  }
  // Closing flushes the buffer, so a write that fails only at the flush is still caught by the
  // check that follows.
  if (kept.is_open()) {
    kept.close();
    if (!kept) throw InputError(pdb_name, 0, "cannot write the pseudo-PDB file");
  }
  builder.finish(model.aer);

  records::emit(out, Console | Log,
                "(' There are ',I6,' spheres ','in the primary hydrodynamic model',/,' The bead radius (Angstroms) is ',F6.1,/)",
                {model.size(), model.aer});
  // An empty model ends only this case; the message goes to the console, the log and the results
  // file.
  if (model.size() == 0) {
    throw CaseStop(RunStop::with_text(
        Console | Log | Res,
        " *** No grid point of " + name + " is denser than THRESOLD: the primary model is "
        "empty and no shell model can be built; this case ends here\n"));
  }
  return model;
}

}  // namespace mortavel
