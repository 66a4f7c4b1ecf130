// mortavel-gather: the JSON results files of a folder (NAME.json, one per
// case) as one CSV table, one row per case, on the standard output or a file.
// A file that cannot be read is left out with a warning naming it, and the
// exit status says that the table is not whole.
#include <algorithm>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Gathers the JSON results files of a folder into one CSV table"};
  std::string folder = ".";
  std::string output;
  app.add_option("folder", folder, "folder of the NAME.json files")->capture_default_str();
  app.add_option("-o,--output", output, "CSV file to write (default: the standard output)");
  CLI11_PARSE(app, argc, argv);
  try {
    std::vector<std::string> skipped;
    const auto files = mortavel::json_files_in(folder, skipped);
    if (output.empty()) {
      mortavel::write_gathered_csv(files, std::cout, skipped);
      std::cout.flush();
      if (!std::cout) {
        std::cerr << "mortavel-gather: writing the standard output failed\n";
        return 1;
      }
      return status_after(skipped);
    }
    // The table must never replace a results file it gathers.
    const auto output_keys = mortavel::file_keys(output);
    for (const auto& file : files) {
      for (const auto& key : mortavel::file_keys(file.string())) {
        if (std::find(output_keys.begin(), output_keys.end(), key) != output_keys.end()) {
          std::cerr << output << ": is " << file.string()
                    << ", one of the files gathered: choose another output file\n";
          return 1;
        }
      }
    }
    // Every file is read before the output is opened.
    std::ostringstream table;
    mortavel::write_gathered_csv(files, table, skipped);
    std::ofstream csv(output, std::ios::out | std::ios::trunc);
    if (!csv) {
      std::cerr << output << ": cannot create the file\n";
      return 1;
    }
    csv << table.str();
    csv.close();
    if (!csv) {
      std::cerr << output << ": writing failed\n";
      return 1;
    }
    return status_after(skipped);
  } catch (const std::exception& e) {
    // The folder cannot be listed; or a fault of the system (memory).
    std::cerr << "mortavel-gather: " << e.what() << '\n';
    return 1;
  }
}
