#pragma once
// Table boards written from a short description: the pin field, the lights, the row of holes (the Layout template)
// and the walls with the dividers between the holes (the Frame template).
//
// A description (tools/tables/<Table>.json) reads:
//
//   {
//     "layer": 9,
//     "pins": {"template": "Pin", "rows": 13, "top": 6, "bottom": -3.6, "left": -4, "spacing": 0.8, "count": 11},
//     "lights": [{"kind": "SmallStar", "at": [-2, 3.6], "score": 10},
//                {"kind": "Multiplier", "at": [-2.8, -1.2], "score": 5, "multiplier": 2}],
//     "holes": {"left": -4.5, "right": 4.5, "y": -6.5, "values": [50, 20, 10, 5, 1, 5, 10, 20, 50]},
//     "frame": {"colour": [0.35, 0.45, 0.7, 1], "walls": {"x": 4.75, "y": -0.5, "size": [0.3, 17.4]},
//               "floor": {"y": -7.15, "size": [9.8, 0.3]}, "dividers": {"y": -5.9, "size": [0.1, 2.2]}}
//   }
//
// All lengths are world units. Pin rows run evenly from `top` to `bottom`; the even rows (the first is row 0) hold
// `count` pins from `left`, `spacing` apart, the odd rows one pin fewer, shifted right by half the spacing. Holes
// share the width from `left` to `right` evenly, one divider on every boundary. Row heights snap to 1/100 and
// horizontal places to 1/1000 of a world unit, so the written numbers stay short.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

/// A bad description: the message names the file and the field ("tools/tables/X.json: pins.rows: ...").
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One written template: its path under data/templates/tables/ and its full text.
struct TableFile {
    std::string path;
    std::string text;
};

/// The templates of the table named `name` ("<name>/Layout.json", "<name>/Frame.json"), from its description.
/// `label` names the description in errors. Throws TableError.
std::vector<TableFile> MakeTable(const nlohmann::ordered_json& description, const std::string& name,
                                 const std::string& label);

/// Reads the description file (the table is named after its stem) and makes its templates. Throws TableError,
/// also for a file that cannot be read or is not JSON.
std::vector<TableFile> MakeTableFromFile(const std::filesystem::path& description);

/// The text of a template file: an object or list stays on one line when it fits in 120 columns, else it opens one
/// line per entry, one space deeper; keys keep their order; ends with a line break.
std::string FormatTemplate(const nlohmann::ordered_json& value);

} // namespace tools
