// Structural files by name, and their text, through zlib when gzipped.
#include "structure/structure_file.hpp"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "records/input_error.hpp"

namespace mortavel {

namespace {

// Reads a structural file whole into memory, either as plain bytes or through zlib, and picks the
// reader by the file name. The lowercased name chooses gzip decoding when it ends in .gz. The
// mmCIF reader is chosen for the .cif and .mmcif endings, with or without .gz. Both readers append
// 64 KiB chunks and check the running size after each one, so an oversized file is refused with an
// InputError from refuse_size before it is read to its end.
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The limit is written in MiB only when it is an exact multiple of 2^20: 512<<20 gives "512 MiB",
// while 1000 gives "1000 bytes". Names ending in .gz get "once uncompressed".
[[noreturn]] void refuse_size(const std::string& path, std::size_t limit) {
  throw records::InputError(path, 0,
                            "the file holds more than " +
                                (limit % (1u << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                                         : std::to_string(limit) + " bytes") +
                                " of text" + (ends_with(lower(path), ".gz") ? " once uncompressed" : "") +
                                ", more than any structure the program reads");
}

std::string read_plain(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw records::InputError(path, 0, "cannot open the structural file (no such file?)");
  std::string text;
  char buf[1 << 16];
  // The last read is short and sets failbit, but gcount() is still positive, so that tail is
  // appended before the loop ends.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) refuse_size(path, limit);
  }
  // At the end of the file eof and fail are set normally; only badbit marks a real read failure.
  if (in.bad()) throw records::InputError(path, 0, "read failure");
  return text;
}

// gzread stops short, and gzerror tells why, on a damaged or truncated
// stream: a gzip file must end with its trailer for its text to be used.
std::string read_gzipped(const std::string& path, std::size_t limit) {
  {
    // Probing with ifstream first gives a missing file the same message that read_plain gives.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) throw records::InputError(path, 0, "cannot open the structural file (no such file?)");
  }
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) throw records::InputError(path, 0, "cannot open the gzipped structural file");
  std::string text;
  char buf[1 << 16];
  for (;;) {
    const int n = gzread(f, buf, sizeof buf);
    if (n > 0) text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > limit) {
      gzclose(f);
      refuse_size(path, limit);
    }
    // A short read means either the end of the stream or an error. gzerror tells them apart, and
    // Z_STREAM_END counts as a clean end. If the stream is not yet at EOF, the loop reads again.
    if (n < static_cast<int>(sizeof buf)) {
      int code = Z_OK;
      const char* what = gzerror(f, &code);
      if (n < 0 || (code != Z_OK && code != Z_STREAM_END)) {
        const std::string message = std::string("damaged or truncated gzip stream (") +
                                    (what ? what : "zlib error") + ")";
        gzclose(f);
        throw records::InputError(path, 0, message);
      }
      if (gzeof(f)) break;
    }
  }
  gzclose(f);
  return text;
}

}  // namespace

StructureFormat structure_format(const std::string& path) {
  const std::string name = lower(path);
  // A name like x.pdb.gz matches none of these endings and is read as PDB text.
  for (const char* tail : {".cif", ".mmcif", ".cif.gz", ".mmcif.gz"}) {
    if (ends_with(name, tail)) return StructureFormat::Mmcif;
  }
  return StructureFormat::Pdb;
}

std::string read_structure_text(const std::string& path, std::size_t limit) {
  // Decompression depends only on .gz, independent of the format, so x.cif.gz is also read through
  // zlib.
  return ends_with(lower(path), ".gz") ? read_gzipped(path, limit) : read_plain(path, limit);
}

}  // namespace mortavel
