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
    // Last, so that the columns of earlier tables keep their places.
    Column{"union_volume_cm3", "/union_volume/volume_cm3"},
};

// RFC 4180: a field with a comma, a quote or a line end is quoted, its
// quotes doubled. TSV has no quoting: a tab or line end becomes a space.
std::string table_field(const std::string& s, TableStyle style) {
  if (style.separator != ',') {
    std::string t = s;
    for (char& ch : t) {
      if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    }
    return t;
  }
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q(1, '"');
  for (char ch : s) {
    q += ch;
    if (ch == '"') q += ch;
  }
  q += '"';
  return q;
}

std::string text_of(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// The cell of a value: text as it is, numbers as the JSON file writes them,
// and an empty cell for a value the case has not (null or absent).
std::string cell(const Json& doc, std::string_view pointer, TableStyle style) {
  const Json::json_pointer at{std::string(pointer)};
  if (!doc.contains(at)) return "";
  return table_field(text_of(doc.at(at)), style);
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

// The summary of an ensemble: its name, and each value's mean and standard
// deviation over the models under "values".
bool is_ensemble(const Json& doc) {
  return doc.is_object() && doc.contains("ensemble") && doc["ensemble"].is_string() &&
         doc.contains("values") && doc["values"].is_object();
}

std::string row_of(const Json& doc, const std::string& file, TableStyle style) {
  std::string line = table_field(file, style);
  for (const Column& c : columns) {
    line += style.separator;
    line += cell(doc, c.pointer, style);
  }
  return line;
}

// The ensembles' table: its columns are the values the summaries hold, in
// the order of their names, each as a mean and a standard deviation with
// the unit in the column's name; a value a summary has not is an empty cell.
std::string ensemble_table(const std::vector<std::pair<std::string, Json>>& docs, TableStyle style) {
  std::vector<std::pair<std::string, std::string>> values;  // name, unit
  for (const auto& [file, doc] : docs) {
    for (const auto& item : doc["values"].items()) {
      // A named copy: a lambda may not capture a structured binding in C++20.
      const std::string name = item.key();
      const Json& v = item.value();
      const bool known = std::any_of(values.begin(), values.end(),
                                     [&](const auto& seen) { return seen.first == name; });
      if (!known) values.emplace_back(name, v.is_object() && v.contains("unit") ? text_of(v["unit"]) : "");
    }
  }
  std::sort(values.begin(), values.end());
  const char sep = style.separator;
  std::string table = std::string("file") + sep + "ensemble" + sep + "models";
  for (const auto& [name, unit] : values) {
    const std::string in_unit = unit.empty() ? "" : " (" + unit + ")";
    table += sep + table_field(name + " mean" + in_unit, style);
    table += sep + table_field(name + " sd" + in_unit, style);
  }
  table += '\n';
  for (const auto& [file, doc] : docs) {
    table += table_field(file, style) + sep + cell(doc, "/ensemble", style) + sep +
             cell(doc, "/models", style);
    const Json& held = doc["values"];
    for (const auto& value : values) {
      const auto it = held.find(value.first);
      const bool has = it != held.end() && it->is_object();
      table += sep + (has ? cell(*it, "/mean", style) : "");
      table += sep + (has ? cell(*it, "/sd", style) : "");
    }
    table += '\n';
  }
  return table;
}

}  // namespace

std::string gather_header(TableStyle style) {
  std::string line = "file";
  for (const Column& c : columns) {
    line += style.separator;
    line += c.name;
  }
  return line;
}

std::string gather_row(std::istream& json, const std::string& source, TableStyle style) {
  const Json doc = parse(json, source);
  if (!is_results(doc)) throw records::InputError(source, 0, "not a results document (no \"format\": \"mortavel-results\")");
  return row_of(doc, source, style);
}

std::vector<std::filesystem::path> json_files_in(const std::filesystem::path& folder,
                                                 std::vector<std::string>& skipped,
                                                 bool recursive) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  // Only the entries named like results files are looked at: a broken or
  // looping link elsewhere in the folder is none of the table's business.
  const auto consider = [&](const fs::path& path) {
    if (path.extension() != ".json") return;
    std::error_code status_ec;
    const fs::file_status status = fs::status(path, status_ec);
    if (status_ec) {
      skipped.push_back(path.string() + ": " + status_ec.message());
      return;
    }
    if (fs::is_regular_file(status)) files.push_back(path);
  };
  std::error_code ec;
  const auto cannot_list = [&](const fs::path& at) {
    return records::InputError(at.string(), 0, "cannot list the folder: " + ec.message());
  };
  if (recursive) {
    fs::recursive_directory_iterator it(folder, ec);
    if (ec) throw cannot_list(folder);
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) throw cannot_list(it->path());
      consider(it->path());
    }
  } else {
    fs::directory_iterator it(folder, ec);
    if (ec) throw cannot_list(folder);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) throw cannot_list(folder);
      consider(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

GatheredTables gather_tables(std::span<const std::filesystem::path> files,
                             const std::filesystem::path& folder, TableStyle style,
                             std::vector<std::string>& skipped) {
  GatheredTables t;
  t.results = gather_header(style) + '\n';
  std::vector<std::pair<std::string, Json>> ensembles;
  for (const auto& path : files) {
    try {
      std::ifstream in(path);
      if (!in) throw records::InputError(path.string(), 0, "cannot open the file");
      Json doc = parse(in, path.string());
      const std::string name = path.lexically_relative(folder).generic_string();
      if (is_results(doc)) {
        t.results += row_of(doc, name.empty() ? path.filename().string() : name, style) + '\n';
        ++t.result_rows;
      } else if (is_ensemble(doc)) {
        ensembles.emplace_back(name.empty() ? path.filename().string() : name, std::move(doc));
      }
      // else another program's JSON file in the folder
    } catch (const records::InputError& e) {
      skipped.emplace_back(e.what());
    }
  }
  t.ensembles = ensemble_table(ensembles, style);
  t.ensemble_rows = static_cast<int>(ensembles.size());
  return t;
}

}  // namespace mortavel
