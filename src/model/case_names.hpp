// The names of every file a case writes, from its base name (NAMEOUT up to
// its first blank), and the fixed names of the run's own files.
//
// The files of the format are named in 30-character fields (the A30 of the
// reports, the name a visual writer is given), so their names are cut at 30
// characters: the case loop refuses a base name so long that a cut would
// reach an extension. The program's own files (JSON, plots) are named in no
// field and are never cut.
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

// The width of a name field of the format.
constexpr std::size_t case_name_width = 30;

class CaseNames {
 public:
  explicit CaseNames(const std::string& nameout);

  // NAMEOUT up to its first blank, 0 to 30 characters.
  const std::string& base() const { return base_; }

  // Base name + extension, cut to 30 characters: the name of the file.
  std::string file(std::string_view extension) const;
  // The same, blank-padded to 30 characters, as the reports print it.
  std::string field(std::string_view extension) const;

  // A visual file: the base name, the model's suffix ("-she", or none) and
  // the extension, cut as the visual writers cut it.
  std::string visual(std::string_view suffix, std::string_view extension) const;
  // Base name + extension, whole: a file of the program's own.
  std::string own_file(std::string_view extension) const;

  std::string res() const { return file(".res"); }
  std::string log() const { return file(".log"); }
  std::string sol() const { return file(".sol"); }
  std::string ext() const { return file(".ext"); }
  std::string json() const { return own_file(".json"); }

 private:
  std::string base_;
};

// A name without its trailing blanks.
std::string trimmed(const std::string& s);

}  // namespace mortavel
