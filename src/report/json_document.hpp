// The JSON document type of the results: numbers are stored as float, so that
// the writer prints the shortest text that reads back as the same
// single-precision value.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mortavel {

using JsonDocument = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                          std::uint64_t, float>;

// The value a reader of the document gets for `v`: the double of the text the
// document prints for it.
double printed_value(float v);

}  // namespace mortavel
