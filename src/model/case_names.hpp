// The names of every file a case writes, from its base name (NAMEOUT up to
// its first blank), and the fixed names of the run's own files.
#pragma once

#include <string>
#include <string_view>

namespace mortavel {

// Files of the run, not of a case.
constexpr std::string_view summary_file = "summary.txt";
// Work files of the internal working mode.
constexpr std::string_view pdbpix_file = "pdbpix.pdb";
constexpr std::string_view pdbspi_file = "pdbspi.pdb";  // of density maps
constexpr std::string_view shellcoords_file = "shellcoords.txt";

class CaseNames {
 public:
  explicit CaseNames(const std::string& nameout);

  // NAMEOUT up to its first blank, 0 to 30 characters.
  const std::string& base() const { return base_; }

  // Base name + extension, cut to 30 characters: the name of the file.
  std::string file(std::string_view extension) const;
  // The same, blank-padded to 30 characters, as the reports print it.
  std::string field(std::string_view extension) const;

  std::string res() const { return file(".res"); }
  std::string log() const { return file(".log"); }
  std::string sol() const { return file(".sol"); }
  std::string ext() const { return file(".ext"); }
  std::string json() const { return file(".json"); }

 private:
  std::string base_;
};

// A name without its trailing blanks.
std::string trimmed(const std::string& s);

}  // namespace mortavel
