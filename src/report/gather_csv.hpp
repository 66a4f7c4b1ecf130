// The JSON results files of many cases as one table (CSV, or TSV): one row
// per case, the main properties as columns, for a spreadsheet or a script;
// and the summaries of ensembles (NAME-ensemble.json: the mean and standard
// deviation of each value over the models) as a second table, one row each.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace mortavel {

// ',' for CSV (RFC 4180 quoting), '\t' for TSV (tabs and line ends inside a
// field become spaces, as TSV has no quoting).
struct TableStyle {
  char separator = ',';
};

// The header line of the results table, the column names without the line end.
std::string gather_header(TableStyle style = {});

// The row of one JSON results document; `source` names it in messages and
// fills the first column. Throws InputError when the text is not JSON or
// not a results document.
std::string gather_row(std::istream& json, const std::string& source, TableStyle style = {});

// The JSON files of a folder (and, recursive, of the folders below it, links
// to folders not followed), sorted by path. An entry named *.json whose kind
// cannot be found (a link that loops, a folder without search permission) is
// added to `skipped` as "path: reason"; a folder that cannot be listed throws
// InputError, and so does one below it when recursive.
std::vector<std::filesystem::path> json_files_in(const std::filesystem::path& folder,
                                                 std::vector<std::string>& skipped,
                                                 bool recursive = false);

// The two tables of a set of files, each with its header line.
struct GatheredTables {
  std::string results;    // one row per results document
  std::string ensembles;  // one row per ensemble summary
  int result_rows = 0;
  int ensemble_rows = 0;
};

// Reads every file among `files`: results documents become rows of the first
// table, ensemble summaries rows of the second, other JSON documents are
// left out. The first column names each file by its path below `folder`.
// A file that cannot be read, or holds no JSON, is left out and added to
// `skipped` with its name and the reason.
GatheredTables gather_tables(std::span<const std::filesystem::path> files,
                             const std::filesystem::path& folder, TableStyle style,
                             std::vector<std::string>& skipped);

}  // namespace mortavel
