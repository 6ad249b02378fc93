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
// Further items, each key optional:
//
//     "lights": [{"kind": "SmallStar", "at": [-1, 1.7], "score": 15, "reset": 0, "value": "Medium"}, ...],
//     "bumpers": [{"at": [-2.2, 0.3], "score": 2, "radius": 0.35, "counter": 1}],
//     "scoringPins": [{"at": [-1.1, -0.5], "score": 1, "light": 2}],
//     "kickers": [{"at": [-4.1, -1.6], "size": [0.9, 0.14], "rotation": -30, "score": 3, "counter": 3}],
//     "teleports": [{"at": [-0.9, -3.4], "radius": 0.3, "light": 6, "counter": 4}],
//     "lightGroups": [{"lights": [1, 2, 3, 4], "reset": 2, "light": 5}],
//     "physics": {"colour": [0.55, 0.75, 1, 1],
//                 "circles": [{"at": [-2, -2.3], "radius": 0.25}],
//                 "capsules": [{"at": [0, -2.9], "size": [0.3, 0.8], "rotation": 20}],
//                 "polyLines": [{"points": [[-4.6, 3.2], [-4.1, 2.7]], "width": 0.08}],
//                 "polygons": [{"at": [-1.6, -4], "size": [0.6, 0.45], "rotation": 180}],
//                 "rotators": [{"at": [0, -4.05], "size": [1.1, 0.12], "speed": 0.4, "angle": 35}]},
//     "holeCounters": true,
//     "counters": [{"name": "Bumpers", "at": [-3, -7.6]}, ...],
//     and in a template's "scoreArea": "countUp": true
//
// Every light's trigger lights it (ToggleLight; a lit light stays lit); `reset` is the seconds it stays lit (1 by
// default, 0: until its group switches it off); a light with a `value` bias takes its value from the game's records,
// as the holes do. Bumpers (the Bumper template), scoring pins (the Pin template with a score and a gold ring) and
// kickers (a box with an on-hit item) score on contact and show a spark sized by the kit's dynamic-scale curve and a
// score pop-up (the pool group "ScorePop"). A teleport is a portal whose trigger runs its messages. A light group
// runs its messages when all of its lights are lit and switches them off `reset` seconds later. An item's `light`
// (1 for the first light) is lit by its hit, trigger or group; its `counter` (1 for the first of `counters`) counts
// on the score area's counter of that name, shown on the board at `at`. With `holeCounters` every hole counts the
// balls it catches on a counter of its own, shown under its value; the score area lists the holes' counters first,
// then `counters`. Physics items only shape the balls' way: circles, capsules (`size` is width and height, the
// height from the width on), poly-lines of edges (a bar drawn along each segment), solid wedges (point up before
// their `rotation`, in degrees) and rotating bars, which swing from -`angle` to `angle` degrees and back `speed`
// times a second. Counters and hole counters need a score area in every template.
//
// All lengths are world units. Pin rows run evenly from `top` to `bottom`; the even rows (the first is row 0) hold
// `count` pins from `left`, `spacing` apart, the odd rows one pin fewer, shifted right by half the spacing. Holes
// share the width from `left` to `right` evenly, one divider on every boundary. The backboard fills the frame from
// wall centre to wall centre, the walls' height. Row heights snap to 1/100 and horizontal places to 1/1000 of a
// world unit, so the written numbers stay short.
//
// A pinball table's description holds "pinball": true and reads instead (tools/table_pinball.h builds it):
//
//   {
//     "pinball": true, "layer": 9,
//     "colours": {"backboard": [r, g, b, a], "frame": [...], "flippers": [...], "spinners": [...]},
//     "board": {"at": [0, 0.25], "size": [10.4, 25.5]},
//     "walls": [{"name": "LeftWall", "from": [-5.1, -12.5], "to": [-5.1, 8], "width": 0.2}],
//     "guides": [{"name": "Roof", "width": 0.15, "points": [[5, 8], [0, 13], [-5, 8]]}],
//     "flippers": [{"side": "Left", "pivot": [-2.6, -9.1], "length": 1.8, "width": 0.25, "torque": 4000}],
//     "bumpers": [{"at": [-2.2, 5.5], "score": 10}], "posts": [{"at": [3, 1.5], "score": 5}],
//     "lights": [{"at": [-2.5, -1.5], "score": 25, "reset": 3}],
//     "spinners": [{"at": [-0.35, 1.4], "length": 1.6, "width": 0.15, "speed": 0.3}],
//     "chute": [4.7, -12.1],
//     "sensors": [{"name": "Gate", "at": [4.7, 7.2], "radius": 0.3, "disable": ["Controls/Spring"],
//                  "enable": ["Controls/FlipperGlow"]}],
//     "pit": {"at": [-0.35, -11.9], "size": [9.2, 0.8]},
//     "templates": {"Pinball": {"selection": "Selection", "ballManager": "BallManager"}}
//   }
//
// `board` is the backboard, the table's area that the following camera keeps its view in. `walls` are straight
// solid bars; `guides` are edge colliders through their points (poly-line items), drawn one bar per segment.
// A flipper turns on a hinge at its pivot between -30 and +30 degrees, a left one reaching right of it, a right
// one left; `torque` is its motor's, newton metres. Bumpers and posts place the Bumper and Pin templates with their
// score; a light switches on when a ball rolls over it, scores, and switches off after `reset` seconds; a spinner
// is a bar turning `speed` times a second. The chute is where a ball waits for the spring: the drop position and
// the start marker the spring pushes from. A sensor switches the placing scene's objects when a ball passes it
// (again only after the ball has passed another sensor or light). The pit sends a lost ball's catch back to the
// chute. `selection` and `ballManager` name the placing scene's table selection and ball manager.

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
