// Reads each results document with the float number type, so a value goes
// into the table with the same text the JSON file gives it.
#include "report/gather_csv.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "records/input_error.hpp"

namespace mortavel {

namespace {

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

constexpr std::string_view results_format = "mortavel-results";

// Column name and the JSON pointer of its value.
struct Column {
  std::string_view name;
  std::string_view pointer;
};

constexpr std::array columns = {
    Column{"name", "/case/name"},
    Column{"title", "/case/title"},
    Column{"input_kind", "/case/input_kind"},
    Column{"treatment", "/case/treatment"},
    Column{"temperature_k", "/settings/temperature_k/value"},
    Column{"viscosity_poise", "/settings/viscosity_poise/value"},
    Column{"molecular_weight_da", "/settings/molecular_weight_da/value"},
    Column{"vbar_cm3_g", "/settings/vbar_cm3_g/value"},
    Column{"density_g_cm3", "/settings/density_g_cm3/value"},
    Column{"dt_cm2_s", "/properties/dt_cm2_s/value"},
    Column{"dr_per_s", "/properties/dr_per_s/value"},
    Column{"rg_cm", "/properties/rg_cm/value"},
    Column{"volume_cm3", "/properties/volume_cm3/value"},
    Column{"tau1_s", "/properties/tau1_s/value"},
    Column{"tau2_s", "/properties/tau2_s/value"},
    Column{"tau3_s", "/properties/tau3_s/value"},
    Column{"tau4_s", "/properties/tau4_s/value"},
    Column{"tau5_s", "/properties/tau5_s/value"},
    Column{"intrinsic_viscosity_cm3_g", "/properties/intrinsic_viscosity_cm3_g/value"},
    Column{"sedimentation_svedberg", "/properties/sedimentation_svedberg/value"},
    Column{"longest_distance_cm", "/non_hydrodynamic/longest_distance_cm"},
    Column{"covolume_cm3", "/non_hydrodynamic/covolume/covolume_cm3"},
};

// RFC 4180: a field with a comma, a quote or a line end is quoted, its
// quotes doubled.
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q(1, '"');
  for (char ch : s) {
    q += ch;
    if (ch == '"') q += ch;
  }
  q += '"';
  return q;
}

// The cell of a value: text as it is, numbers as the JSON file writes them,
// and an empty cell for a value the case has not (null or absent).
std::string cell(const Json& doc, std::string_view pointer) {
  const Json::json_pointer at{std::string(pointer)};
  if (!doc.contains(at)) return "";
  const Json& v = doc.at(at);
  if (v.is_string()) return csv_field(v.get<std::string>());
  if (v.is_null()) return "";
  return csv_field(v.dump());
}

// A results document nests five levels deep. A file nested far deeper is
// not one, and printing or copying such a value would recurse once a level:
// refused while it is read.
constexpr int max_nesting = 64;

Json parse(std::istream& in, const std::string& source) {
  try {
    return Json::parse(in, [&](int depth, Json::parse_event_t, Json&) {
      if (depth > max_nesting) {
        throw records::InputError(source, 0, "nested deeper than " + std::to_string(max_nesting) +
                                                 " levels: not a results document");
      }
      return true;
    });
  } catch (const Json::parse_error& e) {
    throw records::InputError(source, 0, std::string("not a JSON document: ") + e.what());
  } catch (const Json::exception& e) {
    // A number beyond single precision (1e400) and the like.
    throw records::InputError(source, 0, std::string("a value cannot be read: ") + e.what());
  }
}

bool is_results(const Json& doc) {
  return doc.is_object() && doc.contains("format") && doc["format"] == results_format;
}

std::string row_of(const Json& doc, const std::string& file) {
  std::string line = csv_field(file);
  for (const Column& c : columns) {
    line += ',';
    line += cell(doc, c.pointer);
  }
  return line;
}

}  // namespace

std::string gather_header() {
  std::string line = "file";
  for (const Column& c : columns) {
    line += ',';
    line += c.name;
  }
  return line;
}

std::string gather_row(std::istream& json, const std::string& source) {
  const Json doc = parse(json, source);
  if (!is_results(doc)) throw records::InputError(source, 0, "not a results document (no \"format\": \"mortavel-results\")");
  return row_of(doc, source);
}

std::vector<std::filesystem::path> json_files_in(const std::filesystem::path& folder,
                                                 std::vector<std::string>& skipped) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) throw records::InputError(folder.string(), 0, "cannot list the folder: " + ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) throw records::InputError(folder.string(), 0, "cannot list the folder: " + ec.message());
    const fs::path& path = it->path();
    // Only the entries named like results files are looked at: a broken or
    // looping link elsewhere in the folder is none of the table's business.
    if (path.extension() != ".json") continue;
    std::error_code status_ec;
    const fs::file_status status = fs::status(path, status_ec);
    if (status_ec) {
      skipped.push_back(path.string() + ": " + status_ec.message());
      continue;
    }
    if (fs::is_regular_file(status)) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

int write_gathered_csv(std::span<const std::filesystem::path> files, std::ostream& csv,
                       std::vector<std::string>& skipped) {
  csv << gather_header() << '\n';
  int rows = 0;
  for (const auto& path : files) {
    try {
      std::ifstream in(path);
      if (!in) throw records::InputError(path.string(), 0, "cannot open the file");
      const Json doc = parse(in, path.string());
      if (!is_results(doc)) continue;  // another program's JSON file in the folder
      csv << row_of(doc, path.filename().string()) << '\n';
      ++rows;
    } catch (const records::InputError& e) {
      skipped.emplace_back(e.what());
    }
  }
  return rows;
}

}  // namespace mortavel
