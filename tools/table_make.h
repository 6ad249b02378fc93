#pragma once
// Tables written from a short description: each a template holding the whole table in the order its scenes
// expect: the game with a value record for each hole, the backboard, the layout (pin field, lights, row of holes),
// the frame (walls, a divider on every hole boundary, floor), the holes' group, the drop point, the pit and, when a
// scene shows it there, the score area.
//
// A description (tools/tables/<Table>.json) reads:
//
//   {
//     "layer": 9,
//     "backboard": [0.1, 0.13, 0.24, 1],
//     "pins": {"template": "Pin", "rows": 13, "top": 6, "bottom": -3.6, "left": -4, "spacing": 0.8, "count": 11},
//     "lights": [{"kind": "SmallStar", "at": [-2, 3.6], "score": 10},
//                {"kind": "Multiplier", "at": [-2.8, -1.2], "score": 5, "multiplier": 2}],
//     "holes": {"left": -4.5, "right": 4.5, "y": -6.5, "values": [50, 20, 10, 5, 1, 5, 10, 20, 50],
//               "biases": ["VeryHigh", "High", "Medium", "Low", "Low", "Low", "Medium", "High", "VeryHigh"]},
//     "frame": {"colour": [0.35, 0.45, 0.7, 1], "walls": {"x": 4.75, "y": -0.5, "size": [0.3, 17.4]},
//               "floor": {"y": -7.15, "size": [9.8, 0.3]}, "dividers": {"y": -5.9, "size": [0.1, 2.2]}},
//     "drop": {"y": 7.6},
//     "pit": {"y": -6.6, "size": [9.4, 1]},
//     "templates": {
//       "PlinkoClassic": {"selection": "Selection", "lastDropped": "Main/LastDropped", "waitsForSelection": true,
//                         "scoreArea": {"name": "ScoreArea_Table1", "title": "Main/Title"}}
//     }
//   }
//
// Every entry of `templates` is one template <name>.json, rooted at an object named "Table", for the scenes that
// place the table one way: `selection` and `lastDropped` name the scene's objects with the table selection and the
// last-dropped values (the loader resolves them in the placing scene); `waitsForSelection` starts the game, the
// layout and the holes inactive until the table is chosen; `autoDropPoint` adds the automatic drop's point beside
// the drop position; `scoreArea` adds the score area under that name, naming the game on the `title` scroller.
// A hole's value is its label, its score and its game record's default; its bias is the record's. An optional
// `holes.dice` ([0, 0, 1, 2, 3, 4, 5, 6, 0, 0]) gives holes die faces 1 to 6 (0: none): such a hole shows a small
// counter of the balls it caught, kept by the score area's per-hole counter of that face (index face - 1), in the
// templates that hold a score area. A table has one
// template, placed by every scene that shows it: a scene that plays it without a selection screen turns on what
// waits for the selection itself, and adds what only it needs (an automatic drop's point) to the placement.
//
// All lengths are world units. Pin rows run evenly from `top` to `bottom`; the even rows (the first is row 0) hold
// `count` pins from `left`, `spacing` apart, the odd rows one pin fewer, shifted right by half the spacing. Holes
// share the width from `left` to `right` evenly, one divider on every boundary. The backboard fills the frame from
// wall centre to wall centre, the walls' height. Row heights snap to 1/100 and horizontal places to 1/1000 of a
// world unit, so the written numbers stay short.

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

/// One written template: its file name under data/templates/tables/ and its full text.
struct TableFile {
    std::string path;
    std::string text;
};

/// The table's templates ("<name>.json" for each entry of its `templates`), from its description. `label` names
/// the description in errors. Throws TableError.
std::vector<TableFile> MakeTable(const nlohmann::ordered_json& description, const std::string& label);

/// Reads the description file and makes its templates. Throws TableError, also for a file that cannot be read or
/// is not JSON.
std::vector<TableFile> MakeTableFromFile(const std::filesystem::path& description);

/// The text of a template file: an object or list stays on one line when it fits in 120 columns, else it opens one
/// line per entry, one space deeper; keys keep their order; ends with a line break.
std::string FormatTemplate(const nlohmann::ordered_json& value);

} // namespace tools
