// mortavel-gather: the JSON results files of a folder (NAME.json, one per
// case; with --recursive, of the folders below it too) as one CSV (or TSV)
// table, one row per case, on the standard output or a file; and the
// ensemble summaries (NAME-ensemble.json) as a second table.
// A file that cannot be read is left out with a warning naming it, and the
// exit status says that the table is not whole.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "core/same_file.hpp"
#include "records/input_error.hpp"
#include "report/gather_csv.hpp"

namespace {

// The warnings of the files left out; the status of the run.
int status_after(const std::vector<std::string>& skipped) {
  for (const std::string& s : skipped) std::cerr << "mortavel-gather: " << s << ": skipped\n";
  return skipped.empty() ? 0 : 1;
}

// The table must never replace a results file it gathers.
bool is_one_of(const std::string& output, const std::vector<std::filesystem::path>& files) {
  const auto output_keys = mortavel::file_keys(output);
  for (const auto& file : files) {
    for (const auto& key : mortavel::file_keys(file.string())) {
      if (std::find(output_keys.begin(), output_keys.end(), key) != output_keys.end()) {
        std::cerr << output << ": is " << file.string()
                  << ", one of the files gathered: choose another output file\n";
        return true;
      }
    }
  }
  return false;
}

// Writes beside the file and renames over it: a reader (or a workflow that
// stopped halfway) sees the old table or the new one, never a part.
bool write_whole(const std::string& output, const std::string& text) {
  const std::string temporary = output + ".tmp" + std::to_string(::getpid());
  std::ofstream out(temporary, std::ios::out | std::ios::trunc);
  if (!out) {
    std::cerr << output << ": cannot create the file " << temporary << "\n";
    return false;
  }
  out << text;
  out.close();
  std::error_code ec;
  if (out) std::filesystem::rename(temporary, output, ec);
  if (!out || ec) {
    std::cerr << output << ": writing failed" << (ec ? ": " + ec.message() : "") << "\n";
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Gathers the JSON results files of a folder into one CSV table"};
  std::string folder = ".";
  std::string output;
  std::string ensembles;
  bool recursive = false;
  bool tsv = false;
  app.add_option("folder", folder, "folder of the NAME.json files")->capture_default_str();
  app.add_option("-o,--output", output, "CSV file to write (default: the standard output)");
  app.add_flag("-r,--recursive", recursive, "also the folders below it (links to folders not followed)");
  app.add_flag("--tsv", tsv, "tab-separated values instead of CSV");
  app.add_option("--ensembles", ensembles,
                 "also write the ensemble summaries (NAME-ensemble.json) to this file, one row each");
  CLI11_PARSE(app, argc, argv);
  try {
    std::vector<std::string> skipped;
    const auto files = mortavel::json_files_in(folder, skipped, recursive);
    for (const std::string& out : {output, ensembles}) {
      if (!out.empty() && is_one_of(out, files)) return 1;
    }
    // Every file is read before an output is opened.
    const mortavel::TableStyle style{tsv ? '\t' : ','};
    const mortavel::GatheredTables tables = mortavel::gather_tables(files, folder, style, skipped);
    if (!ensembles.empty() && !write_whole(ensembles, tables.ensembles)) return 1;
    if (output.empty()) {
      std::cout << tables.results;
      std::cout.flush();
      if (!std::cout) {
        std::cerr << "mortavel-gather: writing the standard output failed\n";
        return 1;
      }
    } else if (!write_whole(output, tables.results)) {
      return 1;
    }
    return status_after(skipped);
  } catch (const std::exception& e) {
    // The folder cannot be listed; or a fault of the system (memory).
    std::cerr << "mortavel-gather: " << e.what() << '\n';
    return 1;
  }
}
