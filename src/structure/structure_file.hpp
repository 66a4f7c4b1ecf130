// The structural files of atomic-coordinate cases: which reader a file name
// asks for, and the file's text, uncompressed when it is gzipped.
#pragma once

#include <cstddef>
#include <string>

namespace mortavel {

enum class StructureFormat {
  Pdb,    // PDB text: the column reader of the program
  Mmcif,  // *.cif, *.mmcif, either gzipped: read with gemmi
};

// By the name: *.cif, *.mmcif, *.cif.gz and *.mmcif.gz (any case) are mmCIF;
// every other name is PDB text, gzipped when it ends in .gz.
StructureFormat structure_format(const std::string& path);

// The most text a structural file may hold, uncompressed: four times the
// largest entries of the structure archive. Beyond it the file is refused
// before it fills the memory (a small gzip file can expand to gigabytes).
inline constexpr std::size_t max_structure_text = std::size_t{512} << 20;

// The whole content of `path`, uncompressed when the name ends in .gz. A
// missing file, a read failure, a damaged or truncated gzip stream, or more
// than `limit` bytes of text is an InputError naming the file.
std::string read_structure_text(const std::string& path, std::size_t limit = max_structure_text);

}  // namespace mortavel
