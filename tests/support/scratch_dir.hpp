// A fresh working directory for a test, removed afterwards. The program reads
// and writes in its working directory, so tests that run it move into one.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace mortavel::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mortavel-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    path_ = ::mkdtemp(buf.data());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Bytes of a framed binary record: length, content, length (little-endian).
inline void append_record(std::string& file, const std::string& content) {
  const std::uint32_t n = static_cast<std::uint32_t>(content.size());
  char len[4] = {char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff), char(n >> 24)};
  file.append(len, 4);
  file += content;
  file.append(len, 4);
}

inline std::string reals_le(std::initializer_list<float> values) {
  std::string s;
  for (float v : values) {
    std::uint32_t u;
    static_assert(sizeof u == sizeof v);
    std::memcpy(&u, &v, 4);
    for (int b = 0; b < 4; ++b) s.push_back(char((u >> (8 * b)) & 0xff));
  }
  return s;
}

// A PIXBIT file: the box, the spacing and one record per byte.
inline std::string pixbit_file(float x, float y, float z, float spacing,
                               const std::vector<std::uint8_t>& bytes) {
  std::string f;
  append_record(f, reals_le({x, y, z, spacing}));
  for (std::uint8_t b : bytes) append_record(f, std::string(1, char(b)));
  return f;
}

}  // namespace mortavel::testing

namespace mortavel::testing {

// A PIXBIT file of a voxelised sphere: voxels whose centres lie within
// `radius` of the box centre; every voxel stored (one more byte when needed).
inline std::string sphere_pixbit(float radius, float spacing) {
  const float box = 2 * radius + 2 * spacing;
  const int n = static_cast<int>(box / spacing + 0.45f);
  const double c = 0.5 * n * spacing;
  std::vector<std::uint8_t> bytes((static_cast<std::size_t>(n) * n * n + 7) / 8, 0);
  std::size_t v = 0;
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i, ++v) {
        const double x = (i - 0.5) * spacing - c, y = (j - 0.5) * spacing - c,
                     z = (k - 0.5) * spacing - c;
        if (x * x + y * y + z * z <= double(radius) * radius)
          bytes[v / 8] |= static_cast<std::uint8_t>(0x80u >> (v % 8));
      }
  return pixbit_file(box, box, box, spacing, bytes);
}

// Whether `name` is a command on the PATH (the tests that hand a file to an
// outside reader skip without it).
inline bool has_tool(const std::string& name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

// How many times `what` occurs in `text`.
inline std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Runs the program in the working directory; returns its exit status and
// leaves its console output in console.txt.
inline int run_program(const std::string& args = "") {
  // Appended piece by piece: GCC 12 warns falsely (-Warray-bounds) on the
  // chain of + over a literal path of some lengths, so a build in another
  // folder would fail.
  std::string cmd = MORTAVEL_EXE;
  cmd.append(" ").append(args).append(" > console.txt 2>&1 < /dev/null");
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace mortavel::testing
