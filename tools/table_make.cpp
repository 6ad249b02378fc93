/*
 * Turns a table description in JSON into the text of scene template files, one per entry under
 * "templates". MakeTableFromFile parses the file and hands it to MakeTable, which passes pinball
 * descriptions on to their own maker and otherwise builds one object tree per template with
 * MakeTableObject and prints it with FormatTemplate. The parts refer to each other by path strings
 * such as "Table/Layout/Hole_3", so object names and their numbering from 1 have to agree between
 * the functions that create objects and those that refer to them. The score area's counters are
 * one list addressed by position: hole counters, then named counters, then dice, and AddDice edits
 * the finished tree last because it extends that list. Bad input ends in Fail or a TableError, and
 * the results are returned as strings, not written to disk.
 */
#include "tools/table_make.h"
#include "tools/table_items.h"
#include "tools/table_json.h"

#include "tools/table_pinball.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

namespace tools {
namespace {

using namespace board_json;

// The widest line, indentation and key included, on which Write keeps an object or list together
// before it breaks it up.
constexpr int kLineWidth = 120;

// ---- the layout: pins, lights, holes -------------------------------------------------------------------------------

void AddPins(const Field& pins, Json& children) {
    // Lays out a staggered grid: rows are spread evenly from top to bottom, and each second row is
    // moved half a spacing to the right with one pin fewer, so its pins stand in the gaps of the
    // row above. With left -3, spacing 1 and count 7, the first row runs from -3 to 3 and the
    // second from -2.5 to 2.5 with 6 pins.
    pins.Keys({"template", "rows", "top", "bottom", "left", "spacing", "count"});
    const std::string pinTemplate = pins["template"].Text();
    // The row step below divides by rows - 1, so a single row would divide by zero. In the same
    // way, a count of 1 would leave the shifted rows empty.
    const long rows = pins["rows"].Whole(2);
    const double top = pins["top"].Number();
    const double bottom = pins["bottom"].Number();
    const double left = pins["left"].Number();
    const double spacing = pins["spacing"].Number();
    const long count = pins["count"].Whole(2);
    if (spacing <= 0) pins["spacing"].Fail("expected a positive number, got " + pins["spacing"].Describe());
    long number = 0;
    for (long row = 0; row < rows; ++row) {
        // The first row lands on top and the last on bottom: top 5, bottom 2 and 4 rows give 5, 4,
        // 3 and 2.
        const double y =
            Snap(top + static_cast<double>(row) * (bottom - top) / static_cast<double>(rows - 1), kRowDecimals);
        const bool shifted = row % 2 == 1;
        const double start = shifted ? left + spacing / 2 : left;
        for (long column = 0; column < (shifted ? count - 1 : count); ++column) {
            // Each place is worked out from the row's start and not from the pin before it, so
            // rounding to 1/1000 does not add up along the row.
            const double x = Snap(start + static_cast<double>(column) * spacing, kColumnDecimals);
            // A pin is a reference to a template with a name and a place, so unlike the other
            // board objects it carries no layer of its own.
            Json pin;
            pin["template"] = pinTemplate;
            // The number runs on across rows, which keeps the names unique: 4 rows with a count of
            // 7 give 7 + 6 + 7 + 6 pins, Pin_1 to Pin_26.
            pin["name"] = "Pin_" + std::to_string(++number);
            pin["position"] = Vec({x, y, 0});
            children.push_back(pin);
        }
    }
}

// A light kind and its two pictures. The name serves both as the "kind" a description gives and as
// the m_LightType that is written.
struct LightKind {
    const char* name;
    const char* offFile;
    const char* onFile;
};

// A kind added here also has to be named in the error text of AddLights, which lists the kinds by
// hand. AddLights compares with "Multiplier" by name to decide whether a multiplier is expected.
constexpr LightKind kLightKinds[] = {
    {"SmallStar", "light_star_small_off.png", "light_star_small_on.png"},
    {"Multiplier", "light_multiplier_off.png", "light_multiplier_on.png"},
};

// The texts are written unchanged as m_ValueBias, so their spelling and case matter. The message
// in Bias repeats the list and has to change with it.
const char* const kBiases[] = {"Low", "Medium", "High", "VeryHigh", "Ignore"};

/// The bias text of `field`, one of kBiases.
std::string Bias(const Field& field) {
    const std::string bias = field.Text();
    if (std::find(std::begin(kBiases), std::end(kBiases), bias) == std::end(kBiases))
        field.Fail("unknown bias \"" + bias + "\" (Low, Medium, High, VeryHigh or Ignore)");
    return bias;
}

// Writes each light as an item with four children: Off, On, Trigger and Value. The component
// fields refer to these children by path, so renaming one means changing its reference too.
void AddLights(const Field& lights, long layer, Json& children) {
    const std::size_t count = lights.Size(0);
    for (std::size_t i = 0; i < count; ++i) {
        const Field light = lights.At(i);
        light.Keys({"kind", "at", "score"}, {"multiplier", "value", "reset"});
        // Called for its check alone. MakeGame reads the same text again when it writes the
        // light's value record.
        if (light.Has("value")) Bias(light["value"]);
        const std::string kindName = light["kind"].Text();
        const LightKind* kind = nullptr;
        for (const LightKind& k : kLightKinds)
            if (kindName == k.name) kind = &k;
        // Relies on Fail not returning, since kind is dereferenced further down.
        if (!kind) light["kind"].Fail("unknown light kind \"" + kindName + "\" (SmallStar or Multiplier)");
        const bool multiplies = kindName == "Multiplier";
        // Catches both mistakes with one comparison: a Multiplier light without a "multiplier",
        // and another kind that has one.
        if (multiplies != light.Has("multiplier"))
            light.Fail(multiplies ? "missing \"multiplier\"" : "only a Multiplier light has a \"multiplier\"");
        const std::vector<double> at = light["at"].Numbers(2);
        const long score = light["score"].Whole(0);
        // Lights of other kinds get a multiplier of 1, so the field is written for both kinds.
        const long multiplier = multiplies ? light["multiplier"].Whole(1) : 1;

        // The number is the light's place in the list plus 1. MakeGame builds its references by
        // the same rule, so the two must stay in step.
        const std::string name = "Light_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "Light";
        fields["m_Score"] = score;
        fields["m_AddScoreToLastDroppedUI"] = true;
        fields["m_LightType"] = kind->name;
        fields["m_Multiplier"] = multiplier;
        fields["m_SoundResource"] = "lightChime";
        // A light stays lit until its reset time (or its group) switches it off.
        fields["m_IsTogglable"] = false;
        // Without a "reset" the timer is 1; a given one may be 0 but not negative.
        fields["m_ResetTimer"] = light.Has("reset") ? Num(AtLeast(light["reset"], 0)) : Json(1);
        fields["m_LightOffObject"] = Ref(path + "/Off", "marlint.UI.CSprite");
        fields["m_LightOnObject"] = Ref(path + "/On", "marlint.UI.CSprite");
        fields["m_LightOffResourceFile"] = kind->offFile;
        fields["m_LightOnResourceFile"] = kind->onFile;
        fields["m_MessageObjectComp"] = Ref(path + "/Trigger", "CCircleMessageObject");
        fields["m_ValueLabel"] = Ref(path + "/Value", "marlint.UI.CBaseBitmapFont");

        Object item{name, Vec({at[0], at[1], 0})};
        item.components.push_back(Json{{"type", "CLight"}, {"fields", fields}});
        Object off{"Off", Vec({0, 0, 0}), Vec({0.01, 0.01, 1})};
        off.components.push_back(Sprite(kind->offFile, 40, 40));
        // On starts inactive and lies 0.01 nearer than Off, with the label at -0.02 in front of
        // both. Smaller z is nearer here, as the backboard sits behind the board at z 1.
        Object on{"On", Vec({0, 0, -0.01}), Vec({0.01, 0.01, 1}), false};
        on.components.push_back(Sprite(kind->onFile, 40, 40));
        Object value{"Value", Vec({0, -0.22, -0.02}), Vec({0.005, 0.005, 1})};
        // A multiplier of 3 is shown as "x3", while another light shows its plain score, such as
        // "500".
        value.components.push_back(
            Label(multiplies ? "x" + std::to_string(multiplier) : std::to_string(score), Vec({1, 1, 1, 1})));
        // A ball entering the trigger circle calls ToggleLight on this same light, which is how it
        // gets lit.
        const Json lightUp = Json::array({Message(path, "CLight", "ToggleLight")});
        item.children = Json::array({Build(off, layer), Build(on, layer),
                                     Trigger(0, 0.18, path, "CLight", layer, lightUp), Build(value, layer)});
        children.push_back(Build(item, layer));
    }
}

/// The hole centres and the boundaries between them, from `left` to `right`.
struct HoleRow {
    // One centre for each hole, from left to right, in the order of "values".
    std::vector<double> centres;
    // One more entry than centres, because both outer edges are included.
    std::vector<double> boundaries;
    double y = 0;
};

// Splits the width from left to right into equal slots, one for each entry of "values". With left
// -4, right 4 and 5 values a slot is 1.6 wide, so the centres are -3.2, -1.6, 0, 1.6 and 3.2, and
// the boundaries run -4, -2.4, -0.8, 0.8, 2.4, 4.
HoleRow ReadHoleRow(const Field& holes) {
    holes.Keys({"left", "right", "y", "values", "biases"}, {"dice"});
    const double left = holes["left"].Number();
    const double right = holes["right"].Number();
    if (right <= left) holes["right"].Fail("expected a number above \"left\", got " + holes["right"].Describe());
    // The number of values decides the number of holes. At least one is needed, as the slot width
    // divides by it.
    const std::size_t count = holes["values"].Size(1);
    const double width = (right - left) / static_cast<double>(count);
    HoleRow row;
    row.y = holes["y"].Number();
    for (std::size_t i = 0; i < count; ++i)
        row.centres.push_back(Snap(left + (static_cast<double>(i) + 0.5) * width, kColumnDecimals));
    // Runs up to and including count, which gives the closing boundary at the right edge.
    for (std::size_t i = 0; i <= count; ++i)
        row.boundaries.push_back(Snap(left + static_cast<double>(i) * width, kColumnDecimals));
    return row;
}

// Reads the row again from the same field as MakeTableObject does, so the holes and the dividers
// between them come from identical numbers.
void AddHoles(const Field& holes, long layer, Json& children) {
    const HoleRow row = ReadHoleRow(holes);
    const Field values = holes["values"];
    for (std::size_t i = 0; i < row.centres.size(); ++i) {
        const long score = values.At(i).Whole(0);
        const std::string name = "Hole_" + std::to_string(i + 1);
        const std::string path = "Table/Layout/" + name;
        Json fields;
        fields["m_Type"] = "Hole";
        fields["m_Score"] = score;
        fields["m_AddScoreToLastDroppedUI"] = true;
        fields["m_SoundResource"] = "holeDrop";
        fields["m_ValueLabel"] = Ref(path + "/Value", "marlint.UI.CBaseBitmapFont");
        fields["m_MessageObjectComp"] = Ref(path + "/Trigger", "CCircleMessageObject");
        fields["m_VFXData"] = Json::array({Json{{"m_PoolResourceName", "Spark"}, {"m_Scale", 0.03}}});

        Object hole{name, Vec({row.centres[i], row.y, 0})};
        // CHole has to stay the first component, because AddDice later reaches its fields through
        // components[0].
        hole.components.push_back(Json{{"type", "CHole"}, {"fields", fields}});
        Object image{"Image", Vec({0, -0.1, 0}), Vec({0.01, 0.01, 1})};
        image.components.push_back(Sprite("hole.png", 80, 80));
        // The label's height leaves room below it for the Dice counter that AddDice puts at 0.4.
        Object value{"Value", Vec({0, 0.75, -0.02}), Vec({0.01, 0.01, 1})};
        value.components.push_back(Label(std::to_string(score), Vec({1, 0.85, 0.3, 1})));
        hole.children =
            Json::array({Build(image, layer), Trigger(-0.2, 0.35, path, "CHole", layer), Build(value, layer)});
        children.push_back(Build(hole, layer));
    }
}

// ---- the frame: backboard, walls, dividers, floor
// -----------------------------------------------------------------------------

Json Wall(const std::string& name, double x, double y, const std::vector<double>& size, const Json& colour,
          long layer) {
    // Builds a solid box and a picture of the same size. The collider takes world units while the
    // sprite is 100 times larger and scaled by 0.01, so a wall of 0.2 by 12 gets a 20 by 1200
    // sprite.
    Object wall{name, Vec({x, y, 0})};
    wall.components.push_back(Json{{"type", "BoxCollider2D"}, {"fields", Json{{"size", Vec({size[0], size[1]})}}}});
    Object image{"Image", Vec({0, 0, 0}), Vec({0.01, 0.01, 1})};
    // Rounding matters because the product can fall just short of a whole number: 0.29 * 100 gives
    // 28.999999999999996, which would be printed in full.
    image.components.push_back(Sprite("white_square.png", std::round(size[0] * kSpriteUnitsPerWorldUnit),
                                      std::round(size[1] * kSpriteUnitsPerWorldUnit), colour));
    wall.children = Json::array({Build(image, layer)});
    return Build(wall, layer);
}

/// The frame's walls, dividers and floor; `wallX`, `wallY` and `wallSize` come back for the backboard.
Json MakeFrame(const Field& frame, const HoleRow& holes, long layer, double& wallX, double& wallY,
               std::vector<double>& wallSize) {
    frame.Keys({"colour", "walls", "floor", "dividers"});
    const Json colour = Colour(frame["colour"].Numbers(4));
    const Field walls = frame["walls"];
    walls.Keys({"x", "y", "size"});
    const Field floor = frame["floor"];
    floor.Keys({"y", "size"});
    const Field dividers = frame["dividers"];
    dividers.Keys({"y", "size"});
    // wallX is the distance of each wall's centre from x = 0. The frame is therefore symmetrical
    // about 0, whatever "left" and "right" the holes use.
    wallX = walls["x"].Number();
    wallY = walls["y"].Number();
    wallSize = Size(walls["size"]);
    const double dividerY = dividers["y"].Number();
    const std::vector<double> dividerSize = Size(dividers["size"]);

    Object root{"Frame"};
    root.children.push_back(Wall("LeftWall", -wallX, wallY, wallSize, colour, layer));
    root.children.push_back(Wall("RightWall", wallX, wallY, wallSize, colour, layer));
    // Each boundary gets a divider, the two outer edges too, so 5 holes have 6 dividers.
    for (std::size_t i = 0; i < holes.boundaries.size(); ++i)
        root.children.push_back(
            Wall("Divider_" + std::to_string(i + 1), holes.boundaries[i], dividerY, dividerSize, colour, layer));
    root.children.push_back(Wall("Floor", 0, floor["y"].Number(), Size(floor["size"]), colour, layer));
    return Build(root, layer);
}

// ---- the table: its game, the pit and the score area ---------------------------------------------------------------

/// How one scene places the table: the objects outside it that it names, and what it holds besides the board.
struct Setup {
    // The key under "templates". It is also the stem of the output file's name and the place error
    // messages point to.
    std::string name;
    std::string selection;   // the object with the table selection (CSelectPlinkoTable)
    std::string lastDropped; // the last-dropped values (CLastDroppedUI)
    bool waits = false;      // the game, the layout and the holes start inactive until the table is chosen
    bool autoDropPoint = false;
    std::string scoreArea; // the score area's name; none when empty
    std::string title;     // the title scroller the score area names the game on (CTextScroll)
    bool countUp = false;  // the score area counts its score up over a second
};

// Reads what differs between templates; the board itself comes from the shared description.
// Without a "scoreArea" its name stays empty, which the later steps take as "no score area".
Setup ReadSetup(const Field& field, const std::string& name) {
    field.Keys({"selection", "lastDropped"}, {"waitsForSelection", "autoDropPoint", "scoreArea"});
    Setup setup;
    setup.name = name;
    setup.selection = field["selection"].Text();
    setup.lastDropped = field["lastDropped"].Text();
    // A missing key counts as false, but a value of another type, such as 1 or "true", is an error
    // and is not converted.
    auto flag = [&](const char* key) {
        if (!field.Has(key)) return false;
        const Field value = field[key];
        if (!value.IsBoolean()) value.Fail("expected true or false, got " + value.Describe());
        return value.Boolean();
    };
    setup.waits = flag("waitsForSelection");
    setup.autoDropPoint = flag("autoDropPoint");
    if (field.Has("scoreArea")) {
        const Field area = field["scoreArea"];
        area.Keys({"name", "title"}, {"countUp"});
        setup.scoreArea = area["name"].Text();
        setup.title = area["title"].Text();
        if (area.Has("countUp")) {
            const Field value = area["countUp"];
            if (!value.IsBoolean()) value.Fail("expected true or false, got " + value.Describe());
            setup.countUp = value.Boolean();
        }
    }
    return setup;
}

// Writes the Game object with the list of things whose values it updates: first a record for each
// hole in order, then one for each light that has a "value" bias. The score from the description
// becomes the default value of each record.
Json MakeGame(const Field& holes, const Field& lights, const Setup& setup, long layer) {
    const Field values = holes["values"];
    const Field biases = holes["biases"];
    const std::size_t count = values.Size(1);
    // Checked before the loop, which uses one index for both lists and would otherwise run past a
    // shorter "biases" or ignore the rest of a longer one.
    if (biases.Size(0) != count)
        biases.Fail("expected one bias for each of the " + std::to_string(count) + " values, got " + biases.Describe());
    Json records = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string bias = Bias(biases.At(i));
        Json record;
        record["m_HoleComp"] = Ref("Table/Layout/Hole_" + std::to_string(i + 1), "CHole");
        record["m_DefaultValue"] = values.At(i).Whole(0);
        record["m_ValueBias"] = bias;
        records.push_back(record);
    }
    // Lights with a value bias take their values from the game as the holes do.
    for (std::size_t i = 0; i < lights.Size(0); ++i) {
        const Field light = lights.At(i);
        // A skipped light still uses up its number. If the first and third of three lights have a
        // "value", the records refer to Light_1 and Light_3.
        if (!light.Has("value")) continue;
        Json record;
        record["m_LightComp"] = Ref("Table/Layout/Light_" + std::to_string(i + 1), "CLight");
        record["m_DefaultValue"] = light["score"].Whole(0);
        record["m_ValueBias"] = Bias(light["value"]);
        records.push_back(record);
    }
    Json plinko;
    plinko["m_RNGValueUpdaterComp"] = Ref("Table/Game", "CRNGValuesUpdater");
    plinko["m_BallPits"] = Json::array({Ref("Table/Pit", "CBallPit")});
    plinko["m_PlinkoTableSelectionComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    Json updater;
    updater["m_PlinkoSelectScreenComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    updater["m_LastDroppedUIComp"] = Ref(setup.lastDropped, "CLastDroppedUI");
    updater["m_MinMaxChangeTimer"] = Vec({6, 12});
    updater["m_ValueObjects"] = records;
    // A table that waits for its selection has Game, Layout and Holes inactive alike, so the three
    // flags belong together.
    Object game{"Game", nullptr, nullptr, !setup.waits};
    game.components.push_back(Json{{"type", "CPlinko"}, {"fields", plinko}});
    game.components.push_back(Json{{"type", "CRNGValuesUpdater"}, {"fields", updater}});
    return Build(game, layer);
}

Json MakePit(const Field& pit, const Setup& setup, long layer) {
    pit.Keys({"y", "size"});
    Object object{"Pit", Vec({0, pit["y"].Number(), 0})};
    // Colour serves here as a plain list writer for the width and height, since Vec takes just a
    // braced list. The box is a trigger, so balls pass into it instead of landing on it.
    object.components.push_back(
        Json{{"type", "BoxCollider2D"}, {"fields", Json{{"size", Colour(Size(pit["size"]))}, {"isTrigger", true}}}});
    Json fields;
    fields["m_ResetBallToChute"] = false;
    fields["m_MinBallVelocity"] = 1;
    fields["m_BallManagerComp"] = Ref("BallManager", "CBallManager");
    fields["m_PlinkoSelectionComp"] = Ref(setup.selection, "CSelectPlinkoTable");
    object.components.push_back(Json{{"type", "CBallPit"}, {"fields", fields}});
    return Build(object, layer);
}

/// A score-area label, in the UI camera's pixels.
Json ScoreLabel(const char* name, double x, double y, const char* font, const char* text, const char* alignment,
                const Json& colour) {
    // The spacing follows the font size found in the font's name: "DejaVuSans_48_Bold" gets 16 and
    // -58, and the 32 fonts get 10 and -40, the same as Label on the board.
    const bool big = std::string(font).find("_48_") != std::string::npos;
    Json settings;
    settings["m_FontName"] = font;
    settings["m_UnmodifiedText"] = text;
    settings["m_Alignment"] = alignment;
    settings["m_SpaceMultiplier"] = big ? 16 : 10;
    settings["m_LetterSpacing"] = Vec({0, big ? -58.0 : -40.0});
    Json fields;
    fields["m_Anchor"] = "WorldSpace";
    fields["m_IgnoreZOrder"] = true;
    fields["m_Settings"] = settings;
    fields["m_ColourAndMaterial"] = Json{{"m_Colour", colour}};
    Json label;
    label["name"] = name;
    label["position"] = Vec({x, y, -1});
    label["components"] = Json::array({Json{{"type", "marlint.UI.CBaseBitmapFont"}, {"fields", fields}}});
    return label;
}

/// The score, bonus, multiplier and ball count the table shows on the UI layer while it plays.
Json MakeScoreArea(const Setup& setup, const Json& counters) {
    // The child names below (Score, Bonus, Multiplier, Balls, Infinite) are the ends of the paths
    // the fields refer to, so both have to change together.
    const std::string path = "Table/" + setup.scoreArea;
    const Json caption = Vec({0.7, 0.75, 0.9, 1});
    const Json white = Vec({1, 1, 1, 1});
    const Json gold = Vec({1, 0.85, 0.3, 1});
    const char* label = "marlint.UI.CBaseBitmapFont";
    Json fields;
    fields["m_ScoreValueLabels"] = Json::array({Ref(path + "/Score", label)});
    fields["m_BonusScoreValueLabel"] = Ref(path + "/Bonus", label);
    fields["m_MultiplierLabel"] = Ref(path + "/Multiplier", label);
    fields["m_BallCountLabel"] = Ref(path + "/Balls", label);
    // Refers to the object itself, without a component, unlike the labels around it.
    fields["m_InfiniteIcon"] = Json{{"ref", path + "/Infinite"}};
    fields["m_GameNameLabel"] = Ref(setup.title, "CTextScroll");
    fields["m_RNGComp"] = Ref("Table/Game", "CRNGValuesUpdater");
    fields["m_LastDroppedUIComp"] = Ref(setup.lastDropped, "CLastDroppedUI");
    // Left out when there are no counters. AddDice allows for that and starts a list of its own.
    if (!counters.empty()) fields["m_SingleLabelCounters"] = counters;
    // The Balls label below starts with the text "10", so the two have to be changed together.
    fields["m_InitialBalls"] = 10;
    fields["m_IncrementScore"] = setup.countUp;
    // Counting up runs evenly over the second.
    if (setup.countUp) fields["m_IncrementCurve"] = Json{{"keys", Json::array({Vec({0, 0, 1, 1}), Vec({1, 1, 1, 1})})}};

    Json infiniteFields;
    infiniteFields["m_Anchor"] = "WorldSpace";
    infiniteFields["m_IgnoreZOrder"] = true;
    infiniteFields["m_IgnoreScale"] = true;
    infiniteFields["m_Misc"] =
        Json{{"m_Filename", "icon_star.png"}, {"m_SetAsActualSize", true}, {"m_AddToSize", Vec({60, 60})}};
    Json infinite;
    infinite["name"] = "Infinite";
    infinite["position"] = Vec({430, 840, -1});
    // The icon starts hidden and shares its column with the ball count.
    infinite["active"] = false;
    infinite["components"] = Json::array({Json{{"type", "marlint.UI.CSprite"}, {"fields", infiniteFields}}});

    Json area;
    area["name"] = setup.scoreArea;
    // CScoreArea has to stay the first component, as AddDice finds the counter list through
    // components[0].
    area["components"] = Json::array({Json{{"type", "CScoreArea"}, {"fields", fields}}});
    area["children"] = Json::array({
        ScoreLabel("ScoreCaption", 200, 905, "DejaVuSans_32_Regular", "Score", "CENTER", caption),
        ScoreLabel("Score", 200, 860, "DejaVuSans_48_Bold", "0", "CENTER", white),
        ScoreLabel("Bonus", 200, 660, "DejaVuSans_32_Bold", "", "CENTER", gold),
        ScoreLabel("Multiplier", -420, 660, "DejaVuSans_32_Regular", "", "LEFT", white),
        ScoreLabel("BallsCaption", 430, 905, "DejaVuSans_32_Regular", "Balls", "CENTER", caption),
        ScoreLabel("Balls", 430, 860, "DejaVuSans_48_Bold", "10", "CENTER", white),
        infinite,
    });
    // Layer 0 is fixed here, whatever layer the description gives the board. Build sets the layer
    // of the object it writes and leaves finished children alone, so this value survives inside
    // the table.
    area["layer"] = 0;
    return area;
}

/// The items beside pins, lights and holes, and the physics items, into `children`; gives the score area's counter
/// records (the holes' first, then the named counters).
Json AddBoardItems(const Field& description, const Setup& setup, std::size_t holes, long layer, Json& children) {
    Board board;
    board.layer = layer;
    board.lights = description["lights"].Size(0);
    // True just for a boolean true. A value of another type gives false here and is then reported
    // by the check that follows, before anything is added.
    const bool holeCounters = description.Has("holeCounters") && description["holeCounters"].IsBoolean() &&
                              description["holeCounters"].Boolean();
    if (description.Has("holeCounters") && !description["holeCounters"].IsBoolean())
        description["holeCounters"].Fail("expected true or false, got " + description["holeCounters"].Describe());
    // Named counters come after the hole counters, so their numbers are shifted by the number of
    // holes. With 5 counted holes, counter 0 of the description is entry 5 of the score area;
    // without hole counters the shift is 0.
    board.counterBase = holeCounters ? holes : 0;
    board.counters = description.Has("counters") ? description["counters"].Size(0) : 0;
    if (!setup.scoreArea.empty()) board.scoreArea = "Table/" + setup.scoreArea;
    // Counters live in the score area's list, so asking for them fails in a template without one.
    // The error points at that template, since another template of the same description may have a
    // score area.
    if ((holeCounters || board.counters > 0) && board.scoreArea.empty())
        description["templates"][setup.name.c_str()].Fail("counters need a \"scoreArea\"");

    if (description.Has("bumpers")) AddBumpers(description["bumpers"], board, children);
    if (description.Has("scoringPins")) AddScoringPins(description["scoringPins"], board, children);
    if (description.Has("kickers")) AddKickers(description["kickers"], board, children);
    if (description.Has("teleports")) AddTeleports(description["teleports"], board, children);
    if (description.Has("lightGroups")) AddLightGroups(description["lightGroups"], board, children);
    if (description.Has("physics")) AddPhysics(description["physics"], layer, children);
    // MakeTableObject has called AddHoles by now, so the holes are already among the children.
    if (holeCounters) AddHoleCounters(holes, board, children);
    if (description.Has("counters")) AddCounters(description["counters"], board, children);

    // The order of these records is what counter numbers mean: holes first, then named counters,
    // as counterBase assumes. Swapping the two loops would send counts to the wrong labels.
    Json records = Json::array();
    const char* label = "marlint.UI.CBaseBitmapFont";
    if (holeCounters)
        for (std::size_t i = 1; i <= holes; ++i)
            records.push_back(Json{{"m_Name", "Hole " + std::to_string(i)},
                                   {"m_ValueLabel", Ref("Table/Layout/Hole_" + std::to_string(i) + "/Count", label)}});
    for (std::size_t i = 0; i < board.counters; ++i)
        records.push_back(
            Json{{"m_Name", description["counters"].At(i)["name"].Text()},
                 {"m_ValueLabel", Ref("Table/Layout/Counter_" + std::to_string(i + 1) + "/Value", label)}});
    return records;
}

// ---- dice: holes that count the balls they catch on the score area ----------------------------------------------

constexpr long kDiceFaces = 6;

/// The object of `name` among `parent`'s children.
Json& Child(Json& parent, const std::string& name) {
    // Gives a reference into the tree, so callers edit the table in place. It stays valid as long
    // as nothing is added to or removed from that parent's children. A name that is not found is a
    // programming error and not bad input, hence the logic_error.
    for (Json& child : parent["children"])
        if (child["name"] == name) return child;
    throw std::logic_error(std::string("no child ") + name);
}

/// `holes.dice` gives each hole a die face (1 to 6) or none (0); the faces in use run from 1 without a gap, each on
/// one hole. A hole with a face k shows a small counter under its value and, when it catches a ball, adds one to the
/// score area's counter k - 1 (AddToSingleValue), whose label is that counter. A template without a score area
/// has no dice.
void AddDice(const Field& holes, const Setup& setup, long layer, Json& table) {
    // Works in two passes: first it checks the faces and notes which hole has which face, then it
    // adds a counter for each face in face order. A wrong face list is thus refused before the
    // table is touched, and in templates without a score area as well.
    if (!holes.Has("dice")) return;
    const Field dice = holes["dice"];
    const std::size_t count = holes["values"].Size(1);
    if (dice.Size(0) != count)
        dice.Fail(std::string("expected one face (0 for none) for each of the ") + std::to_string(count) +
                  " holes, got " + dice.Describe());
    // Indexed by the face itself, so there is one slot more than there are faces and slot 0 stays
    // unused. An empty string marks a face that no hole has yet.
    std::vector<std::string> faceHoles(kDiceFaces + 1);
    long highest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const long face = dice.At(i).Whole(0);
        if (face > kDiceFaces)
            dice.At(i).Fail(std::string("expected a face from 0 to 6, got ") + dice.At(i).Describe());
        if (face == 0) continue;
        if (!faceHoles[static_cast<std::size_t>(face)].empty())
            dice.At(i).Fail(std::string("the face ") + std::to_string(face) + " is on two holes");
        faceHoles[static_cast<std::size_t>(face)] = std::string("Hole_") + std::to_string(i + 1);
        highest = std::max(highest, face);
    }
    // The faces 1, 2 and 4 make highest 4 and leave slot 3 empty, which is refused. A gap would
    // break the rule that face k uses the k-th dice counter.
    for (long face = 1; face <= highest; ++face)
        if (faceHoles[static_cast<std::size_t>(face)].empty())
            dice.Fail(std::string("the faces skip ") + std::to_string(face) + "; they run from 1 without a gap");
    if (setup.scoreArea.empty()) return; // no score area in this template: nothing counts the dice

    const char* label = "marlint.UI.CBaseBitmapFont";
    const std::string areaPath = std::string("Table/") + setup.scoreArea;
    Json& tableObject = table["objects"][0];
    Json& layout = Child(tableObject, "Layout");
    // The dice counters follow the counters the table has already (hole and named counters).
    Json& areaFields = Child(tableObject, setup.scoreArea)["components"][0]["fields"];
    // A copy, extended in the loop and stored back at the end.
    Json counters = areaFields.contains("m_SingleLabelCounters") ? areaFields["m_SingleLabelCounters"] : Json::array();
    // Taken before the loop adds to the list, so it stays the position of the first dice counter.
    const std::size_t first = counters.size();
    for (long face = 1; face <= highest; ++face) {
        const std::string& holeName = faceHoles[static_cast<std::size_t>(face)];
        const std::string counterPath = std::string("Table/Layout/") + holeName + "/Dice";
        Json& hole = Child(layout, holeName);
        Json message;
        message["m_Script"] = Ref(areaPath, "CScoreArea");
        message["m_Methods"] = Json::array({"AddToSingleValue"});
        // The position this face's record gets in the list when it is appended at the end of this
        // pass. With 5 hole counters and 2 named ones first is 7, so face 1 sends "7" and face 3
        // sends "9"; with no earlier counters face 1 sends "0".
        message["m_Arguments"] = std::to_string(first + static_cast<std::size_t>(face - 1));
        hole["components"][0]["fields"]["m_OnTriggerMessages"] = Json::array({message});
        Object counter{"Dice", Vec({0, 0.4, -0.02}), Vec({0.007, 0.007, 1})};
        counter.components.push_back(Label("0", Vec({0.55, 0.85, 1, 1})));
        hole["children"].push_back(Build(counter, layer));
        counters.push_back(
            Json{{"m_Name", std::string("Dice") + std::to_string(face)}, {"m_ValueLabel", Ref(counterPath, label)}});
    }
    areaFields["m_SingleLabelCounters"] = counters;
}

// Builds the whole tree for one template. The hole row comes first because the frame needs its
// boundaries, and the frame comes before the backboard because it fills in the wall numbers the
// backboard is sized from.
Json MakeTableObject(const Field& description, const Setup& setup, long layer) {
    const HoleRow holes = ReadHoleRow(description["holes"]);
    double wallX = 0;
    double wallY = 0;
    std::vector<double> wallSize;
    const Json frame = MakeFrame(description["frame"], holes, layer, wallX, wallY, wallSize);

    // The backboard fills the frame from wall centre to wall centre, the walls' height, behind the board.
    Object backboard{"Backboard", Vec({0, wallY, 1}), Vec({0.01, 0.01, 1})};
    // With wallX 4.1 and walls 12 high the sprite is 820 by 1200, drawn at scale 0.01.
    backboard.components.push_back(Sprite("white_square.png", std::round(2 * wallX * kSpriteUnitsPerWorldUnit),
                                          std::round(wallSize[1] * kSpriteUnitsPerWorldUnit),
                                          Colour(description["backboard"].Numbers(4))));

    Object layout{"Layout", nullptr, nullptr, !setup.waits};
    AddPins(description["pins"], layout.children);
    AddLights(description["lights"], layer, layout.children);
    AddHoles(description["holes"], layer, layout.children);
    // Has to run before MakeScoreArea, which takes the counter records this call returns.
    const Json counters = AddBoardItems(description, setup, holes.centres.size(), layer, layout.children);

    const Field drop = description["drop"];
    drop.Keys({"y"});
    const double dropY = drop["y"].Number();

    // The table itself starts inactive in each template, apart from the waiting flag of its parts.
    Object table{"Table", Vec({0, 0, 0}), nullptr, false};
    table.children.push_back(MakeGame(description["holes"], description["lights"], setup, layer));
    table.children.push_back(Build(backboard, layer));
    table.children.push_back(Build(layout, layer));
    table.children.push_back(frame);
    table.children.push_back(Build(Object{"Holes", nullptr, nullptr, !setup.waits}, layer));
    table.children.push_back(Build(Object{"DropPosition", Vec({0, dropY, 0})}, layer));
    // An extra object at the same place as DropPosition, for templates that ask for it.
    if (setup.autoDropPoint) table.children.push_back(Build(Object{"AutoDropPoint", Vec({0, dropY, 0})}, layer));
    table.children.push_back(MakePit(description["pit"], setup, layer));
    if (!setup.scoreArea.empty()) table.children.push_back(MakeScoreArea(setup, counters));
    Json written{{"objects", Json::array({Build(table, layer)})}};
    // Runs on the finished tree because it changes both the holes in Layout and the score area's
    // counter list.
    AddDice(description["holes"], setup, layer, written);
    return written;
}

// ---- the text ------------------------------------------------------------------------------------------------------

std::string OneLine(const Json& value) {
    // Prints a value on one line with a space after each comma and colon, as in {"a": [1, 2]},
    // which a plain dump() would leave out. Keys and plain values still go through dump(), so
    // quoting and escaping are the library's.
    if (value.is_object()) {
        std::string out = "{";
        for (auto it = value.begin(); it != value.end(); ++it)
            out += (it == value.begin() ? "" : ", ") + Json(it.key()).dump() + ": " + OneLine(it.value());
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            out += (i ? ", " : "") + OneLine(value[i]);
        return out + "]";
    }
    return value.dump();
}

/// `used` is how many columns the line holds before the value (indentation and key).
void Write(const Json& value, std::size_t depth, std::size_t used, std::string& out) {
    // Tries the whole value on one line first and breaks it up one level when it is too long,
    // leaving each child to make the same choice. A list of 110 characters after 8 columns makes
    // 118 and stays whole; after 12 columns it makes 122 and is split. Plain values and empty
    // containers cannot be split and are written whatever their length.
    std::string line = OneLine(value);
    if (used + line.size() <= kLineWidth || !value.is_structured() || value.empty()) {
        out += line;
        return;
    }
    // One space for each level.
    const std::string indent(depth + 1, ' ');
    out += value.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += indent;
        std::size_t lead = indent.size();
        // The iterator has a key for objects alone; calling key() on a list's iterator throws.
        if (value.is_object()) {
            const std::string key = Json(it.key()).dump() + ": ";
            out += key;
            // The key takes up room on the line too, so a child under a long key is broken up
            // sooner.
            lead += key.size();
        }
        Write(it.value(), depth + 1, lead, out);
    }
    out += "\n" + std::string(depth, ' ') + (value.is_object() ? "}" : "]");
}

} // namespace

// Starts at depth 0 and column 0 and ends the text with a newline.
std::string FormatTemplate(const nlohmann::ordered_json& value) {
    std::string out;
    Write(value, 0, 0, out);
    return out + "\n";
}

std::vector<TableFile> MakeTable(const nlohmann::ordered_json& description, const std::string& label) {
    // Decided before the key check, because the keys required below describe the other sort of
    // table.
    if (IsPinballDescription(description)) return MakePinballTable(description, label);
    const Field root(description, label, "");
    root.Keys({"layer", "backboard", "pins", "lights", "holes", "frame", "drop", "pit", "templates"},
              {"bumpers", "scoringPins", "kickers", "teleports", "lightGroups", "physics", "holeCounters", "counters"});
    const long layer = root["layer"].Whole(0);
    if (layer > 31) root["layer"].Fail("expected a layer from 0 to 31, got " + root["layer"].Describe());
    const Field templates = root["templates"];
    // The loop below walks the raw JSON for its keys, so the type is checked there. An empty
    // object would yield no file, which is reported as an error here.
    if (!description["templates"].is_object() || description["templates"].empty())
        templates.Fail("expected an object naming at least one template, got " + templates.Describe());
    std::vector<TableFile> files;
    for (auto it = description["templates"].begin(); it != description["templates"].end(); ++it) {
        const std::string name = it.key();
        // The name becomes a file name, so separators and dots are refused: "a/b" or ".." could
        // otherwise lead to another folder. An empty name would give just ".json".
        if (name.empty() || name.find_first_of("/\\.") != std::string::npos)
            templates.Fail("the template name \"" + name + "\" is refused");
        const Setup setup = ReadSetup(templates[name.c_str()], name);
        // Each template is built anew from the shared description, so nothing carries over between
        // them. The files come in the order of the templates in the description, since
        // ordered_json keeps the order of keys.
        files.push_back({name + ".json", FormatTemplate(MakeTableObject(root, setup, layer))});
    }
    return files;
}

std::vector<TableFile> MakeTableFromFile(const std::filesystem::path& description) {
    // The path serves as the label that begins the error messages.
    const std::string label = description.string();
    // Binary mode hands the parser the bytes as they are, without newline translation.
    std::ifstream in(description, std::ios::binary);
    if (!in) throw TableError(label + ": cannot read the file");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json json;
    try {
        // Just the parse is inside the try, so a syntax error is rethrown as a TableError naming
        // the file, while errors from MakeTable pass through unchanged.
        json = Json::parse(text);
    } catch (const Json::exception& e) {
        throw TableError(label + ": malformed JSON: " + e.what());
    }
    return MakeTable(json, label);
}

} // namespace tools
