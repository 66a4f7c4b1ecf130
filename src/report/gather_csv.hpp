// The JSON results files of many cases as one CSV table: one row per case,
// the main properties as columns, for a spreadsheet or a script.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace mortavel {

// The header line of the table, the column names without the line end.
std::string gather_header();

// The row of one JSON results document; `source` names it in messages and
// fills the first column. Throws InputError when the text is not JSON or
// not a results document.
std::string gather_row(std::istream& json, const std::string& source);

// The JSON files of a folder, sorted by name. An entry named *.json whose
// kind cannot be found (a link that loops, a folder without search
// permission) is added to `skipped` as "path: reason"; a folder that cannot
// be listed throws InputError.
std::vector<std::filesystem::path> json_files_in(const std::filesystem::path& folder,
                                                 std::vector<std::string>& skipped);

// The whole table: the header, then the row of each results document among
// `files`; other JSON documents are left out. A file that cannot be read,
// or holds no JSON, is left out and added to `skipped` with its name and the
// reason. Returns the number of rows.
int write_gathered_csv(std::span<const std::filesystem::path> files, std::ostream& csv,
                       std::vector<std::string>& skipped);

}  // namespace mortavel
