// Density-map files built byte by byte for tests: SPIDER in either byte
// order, MRC2014 in any mode, byte order and axis order, and text grids.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace mortavel::testing {

enum class Endian { Little, Big };

inline void put_u32(std::string& s, std::size_t at, std::uint32_t u, Endian e) {
  for (int b = 0; b < 4; ++b) {
    const int shift = e == Endian::Little ? 8 * b : 8 * (3 - b);
    s[at + b] = char((u >> shift) & 0xff);
  }
}
inline void put_f32(std::string& s, std::size_t at, float v, Endian e) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  put_u32(s, at, u, e);
}
inline void put_u16(std::string& s, std::size_t at, std::uint16_t u, Endian e) {
  s[at] = char(e == Endian::Little ? (u & 0xff) : (u >> 8));
  s[at + 1] = char(e == Endian::Little ? (u >> 8) : (u & 0xff));
}

// A density grid along x (fastest), y, z.
struct Grid {
  int nx = 0, ny = 0, nz = 0;
  std::vector<float> d;  // d[i + nx * (j + ny * k)]
  float at(int i, int j, int k) const {
    return d[static_cast<std::size_t>(i) + nx * (static_cast<std::size_t>(j) + ny * k)];
  }
};

inline Grid make_grid(int nx, int ny, int nz, const std::function<float(int, int, int)>& f) {
  Grid g{nx, ny, nz, {}};
  g.d.reserve(static_cast<std::size_t>(nx) * ny * nz);
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) g.d.push_back(f(i, j, k));
  return g;
}

// A SPIDER volume: header of LABBYT bytes (whole records of 4 * nx bytes, at
// least 1024), then the reals. `labbyt2` < 0 writes the right value.
inline std::string spider_file(const Grid& g, Endian e, float labbyt2 = -1.0f) {
  const long lenbyt = 4L * g.nx;
  const long labrec = (1024 + lenbyt - 1) / lenbyt;
  const long labbyt = labrec * lenbyt;
  std::string s(static_cast<std::size_t>(labbyt), '\0');
  put_f32(s, 0, float(g.nz), e);     // word 1 NZ
  put_f32(s, 4, float(g.ny), e);     // word 2 NY
  put_f32(s, 16, 3.0f, e);           // word 5 IFORM: volume
  put_f32(s, 44, float(g.nx), e);    // word 12 NX
  put_f32(s, 48, float(labrec), e);  // word 13 LABREC
  put_f32(s, 84, labbyt2 < 0 ? float(labbyt) : labbyt2, e);  // word 22 LABBYT
  put_f32(s, 88, float(lenbyt), e);  // word 23 LENBYT
  const std::size_t head = s.size();
  s.resize(head + 4 * g.d.size());
  for (std::size_t v = 0; v < g.d.size(); ++v) put_f32(s, head + 4 * v, g.d[v], e);
  return s;
}

// An MRC2014 file of `g` in data mode `mode`, with columns, rows and sections
// along the axes `axis` (MAPC, MAPR, MAPS; 1 = x), an extended header of
// `nsymbt` bytes, and the machine stamp of `e` (or none).
struct MrcOptions {
  Endian endian = Endian::Little;
  int mode = 2;
  std::array<int, 3> axis{1, 2, 3};
  int nsymbt = 0;
  bool stamp = true;
};

inline std::uint16_t float_to_half(float v) {
  // Exact for the small integers and halves the tests use.
  if (v == 0.0f) return 0;
  if (std::isnan(v)) return 0x7e00;
  const std::uint16_t sign = v < 0 ? 0x8000 : 0;
  if (std::isinf(v)) return static_cast<std::uint16_t>(sign | 0x7c00);
  float a = std::fabs(v);
  int exp2;
  const float m = std::frexp(a, &exp2);  // a = m * 2^exp2, m in [0.5, 1)
  const int e = exp2 - 1 + 15;
  const auto mant = static_cast<std::uint16_t>(std::lround((m * 2.0f - 1.0f) * 1024.0f));
  return static_cast<std::uint16_t>(sign | (e << 10) | mant);
}

inline std::string mrc_file(const Grid& g, const MrcOptions& o) {
  const int along[3] = {g.nx, g.ny, g.nz};
  const int n[3] = {along[o.axis[0] - 1], along[o.axis[1] - 1], along[o.axis[2] - 1]};
  std::string s(1024 + static_cast<std::size_t>(o.nsymbt), '\0');
  const Endian e = o.endian;
  for (int k = 0; k < 3; ++k) put_u32(s, 4 * k, std::uint32_t(n[k]), e);  // words 1-3
  put_u32(s, 12, std::uint32_t(o.mode), e);                                // word 4
  for (int k = 0; k < 3; ++k) put_u32(s, 28 + 4 * k, std::uint32_t(along[k]), e);   // MX..MZ
  for (int k = 0; k < 3; ++k) put_f32(s, 40 + 4 * k, float(along[k]), e);          // cell
  for (int k = 0; k < 3; ++k) put_f32(s, 52 + 4 * k, 90.0f, e);                    // angles
  for (int k = 0; k < 3; ++k) put_u32(s, 64 + 4 * k, std::uint32_t(o.axis[k]), e);  // MAPC..
  put_u32(s, 92, std::uint32_t(o.nsymbt), e);                              // word 24
  std::memcpy(&s[208], "MAP ", 4);                                         // word 53
  if (o.stamp) {
    s[212] = char(e == Endian::Little ? 0x44 : 0x11);
    s[213] = char(e == Endian::Little ? 0x44 : 0x11);
  }
  for (int b = 1024; b < 1024 + o.nsymbt; ++b) s[static_cast<std::size_t>(b)] = char(0x5a);
  const int bytes = o.mode == 0 ? 1 : o.mode == 2 ? 4 : 2;
  int at[3];
  for (int sec = 0; sec < n[2]; ++sec) {
    at[o.axis[2] - 1] = sec;
    for (int r = 0; r < n[1]; ++r) {
      at[o.axis[1] - 1] = r;
      for (int c = 0; c < n[0]; ++c) {
        at[o.axis[0] - 1] = c;
        const float v = g.at(at[0], at[1], at[2]);
        const std::size_t p = s.size();
        s.resize(p + bytes);
        switch (o.mode) {
          case 0: s[p] = char(static_cast<std::int8_t>(v)); break;
          case 1: put_u16(s, p, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), e); break;
          case 6: put_u16(s, p, static_cast<std::uint16_t>(v), e); break;
          case 12: put_u16(s, p, float_to_half(v), e); break;
          default: put_f32(s, p, v, e); break;
        }
      }
    }
  }
  return s;
}

// A text grid: slice by slice, rows from ny down to 1, each row on new lines
// of six F10.4 fields.
inline std::string text_grid(const Grid& g) {
  std::string s;
  char field[32];
  for (int k = 0; k < g.nz; ++k)
    for (int j = g.ny - 1; j >= 0; --j)
      for (int i = 0; i < g.nx; ++i) {
        std::snprintf(field, sizeof field, "%10.4f", double(g.at(i, j, k)));
        s += field;
        if (i % 6 == 5 || i == g.nx - 1) s += '\n';
      }
  return s;
}

}  // namespace mortavel::testing
