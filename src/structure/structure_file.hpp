// The structural files of atomic-coordinate cases: which reader a file name
// asks for, and the file's text, uncompressed when it is gzipped.
#pragma once

#include <string>

namespace mortavel {

enum class StructureFormat {
  Pdb,    // PDB text: the column reader of the program
  Mmcif,  // *.cif, *.mmcif, either gzipped: read with gemmi
};

// By the name: *.cif, *.mmcif, *.cif.gz and *.mmcif.gz (any case) are mmCIF;
// every other name is PDB text, gzipped when it ends in .gz.
StructureFormat structure_format(const std::string& path);

// The whole content of `path`, uncompressed when the name ends in .gz. A
// missing file, a read failure or a damaged or truncated gzip stream is an
// InputError naming the file.
std::string read_structure_text(const std::string& path);

}  // namespace mortavel
