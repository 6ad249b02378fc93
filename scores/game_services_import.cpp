/*
 * Reads two kinds of text for the game-services component: an XML data file that is applied to its
 * members, and an exported JSON player table that is rewritten as a player-data document on disk.
 * The small readers at the top turn one attribute or member into a value, or throw an error text
 * naming the place. ReadDataFile and ConvertPlayerTable put the file name in front of that text,
 * and Import and ImportBack4App catch it, log it and return false. Parsing fills a separate result
 * first, so a fault in the input leaves the component's members and the old document as they were.
 */
#include "scores/game_services_import.h"

#include "foundation/util/util.h"
#include "foundation/xml/xml_parser.h"
#include "platform/assets.h"
#include "platform/culture.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/value.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace GameServices {

namespace {

using platform::Json;

/// Which root child is which reader's, for error texts.
constexpr const char* kRootChildren[] = {"settings",     "child 1", "notification banners", "achievements",
                                         "leaderboards", "child 5", "share settings"};
// Must equal the number of names above, because ReadDataFile walks both with one index. It must
// also stay above 6, the highest root child that ReadDataFile fetches without a further check.
constexpr std::size_t kRootChildCount = 7;

// Builds the exception but does not throw it, so each caller writes the throw itself and the end
// of that path shows at the call.
std::runtime_error Bad(const std::string& what) {
    return std::runtime_error(what);
}

/// The child at `index` of `parent`, which must be an element.
const XmlElement& ChildElement(const XmlElement& parent, std::size_t index, const std::string& what) {
    // The index counts child nodes of either type. A text node standing among the elements is
    // therefore reported at its place, not skipped.
    const auto& children = parent.Children();
    if (index >= children.size()) throw Bad(what + ": missing");
    if (children[index]->Type() != XmlNodeType::Element) throw Bad(what + ": expected an element, found a text");
    // The type test above is what makes this static_cast valid; keep it in front of the cast.
    return static_cast<const XmlElement&>(*children[index]);
}

// Picks the attribute by position, so reordering attributes in the data file changes their meaning
// while renaming them does not. The element's name goes into the error text to help find the spot.
const std::string& Attribute(const XmlElement& element, std::size_t index, const std::string& what) {
    if (index >= element.Attributes().size())
        throw Bad(what + ": element <" + element.Value() + "> has no attribute " + std::to_string(index));
    return element.Attributes()[index].value;
}

/// Every child of a list element, each an element, at most kMaxDataFileItems of them.
std::vector<const XmlElement*> ItemElements(const XmlElement& list, const std::string& what) {
    // The size is tested before anything is collected, so an oversized list fails without building
    // its error labels and pointers.
    if (list.Children().size() > kMaxDataFileItems)
        throw Bad(what + ": more than " + std::to_string(kMaxDataFileItems) + " entries");
    // The pointers refer to nodes of the parsed tree and own nothing; the tree has to outlive the
    // returned list.
    std::vector<const XmlElement*> items;
    for (std::size_t i = 0; i < list.Children().size(); ++i)
        items.push_back(&ChildElement(list, i, what + " entry " + std::to_string(i)));
    return items;
}

/// A time in seconds: a finite number of the fixed culture, not below 0.
float ReadSeconds(const std::string& text, const std::string& what) {
    float value = 0;
    // The finite test is needed beside the sign test: NaN compares false with everything, so
    // "value < 0" alone would let it through.
    if (!platform::TryParseFloat(text, value) || !std::isfinite(value) || value < 0)
        throw Bad(what + ": \"" + text + "\" is no time in seconds");
    return value;
}

// The whole range is accepted, negative numbers included; a caller with a narrower range, such as
// the requests needed by an achievement, tests it afterwards.
std::int32_t ReadInt32(const std::string& text, const std::string& what) {
    int value = 0;
    if (!platform::TryParseInt(text, value)) throw Bad(what + ": \"" + text + "\" is no 32-bit integer");
    return value;
}

std::int64_t ReadInt64(const std::string& text, const std::string& what) {
    std::int64_t value = 0;
    if (!platform::TryParseInt64(text, value)) throw Bad(what + ": \"" + text + "\" is no 64-bit integer");
    return value;
}

// Letter case does not matter, so "LowToHigh" gives LowestToHighest. Unlike the number readers
// this one does not throw: an unknown word gives None, an ordering for which ProcessStoredScores
// compares nothing.
CGameServices::_LeaderboardOrdering ReadOrdering(const std::string& text) {
    const std::string lower = platform::ToLowerInvariant(text);
    if (lower == "lowtohigh") return CGameServices::_LeaderboardOrdering::LowestToHighest;
    if (lower == "hightolow") return CGameServices::_LeaderboardOrdering::HighestToLowest;
    return CGameServices::_LeaderboardOrdering::None;
}
/// The member of a player object as text: a text as it stands, any other value as its JSON text.
bool MemberText(const Json& row, const std::string& key, std::string& value) {
    const auto at = row.find(key);
    // A missing key leaves the caller's value untouched; RetrieveKeyData relies on this to keep
    // its default.
    if (at == row.end()) return false;
    // Dumping a text would wrap it in quotes, so texts are taken directly. The number 42 becomes
    // "42", and a member that is present but null becomes the text "null", not a missing one.
    value = at->is_string() ? at->get<std::string>() : at->dump();
    return true;
}

/// A 32-bit integer member (a number or a text holding one).
std::int32_t ReadScore(const Json& value, const std::string& what) {
    if (value.is_number_integer()) {
        // Read as 64 bits so that the range can be tested before narrowing: 3000000000 lies above
        // 2147483647 and ends in the throw below instead of wrapping to a negative score.
        const std::int64_t number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(number);
    } else if (value.is_string()) {
        int number = 0;
        if (platform::TryParseInt(value.get<std::string>(), number)) return number;
    }
    throw Bad(what + ": " + platform::DescribeJson(value) + " is no 32-bit integer");
}

/// The file time (UTC) of an "updatedAt" member: a date text, or an object whose "iso" member holds one.
std::int64_t ReadUpdatedAt(const Json& value, const std::string& what) {
    // Points at whichever value should hold the date. An object without "iso" leaves it on the
    // object itself, which then fails the text test and is reported as no date.
    const Json* text = &value;
    if (value.is_object()) {
        const auto iso = value.find("iso");
        if (iso != value.end()) text = &*iso;
    }
    platform::DateTime date;
    // The text test has to come first, since the value is fetched as a string only when it passes.
    if (!text->is_string() || !platform::DateTime::TryParse(text->get<std::string>(), date))
        throw Bad(what + ": " + platform::DescribeJson(value) + " is no date");
    return date.ToFileTimeUtc();
}

/// Writes the text beside the target and renames it over the target, so that the file holds the old document or
/// the new one, never half of one. Returns an error text, empty on success.
std::string WriteReplacing(const std::filesystem::path& target, const std::string& text) {
    std::error_code ec;
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) return "cannot make the folder " + target.parent_path().string() + ": " + ec.message();
    // The temporary file lies in the target's own folder, so the rename stays within one directory
    // and needs no copy between file systems.
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        // The inner block ends the stream's life before the rename, as Windows does not rename a
        // file that is still open for writing like this.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing pushes buffered bytes out now, so that the test below also sees a failure which
        // would otherwise appear only at closing. A failed open shows up in the same test.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return "cannot write " + temporary.string();
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        // The message is saved before the clean-up, because remove overwrites the same error code.
        const std::string why = ec.message();
        std::filesystem::remove(temporary, ec);
        return "cannot replace " + target.string() + ": " + why;
    }
    return "";
}

} // namespace

// --- the data file --------------------------------------------------------------------------------------------------

void CGameServices::GetSettingsFromDataFile(const XmlElement& _element, CDataFileContent& _content) {
    _content.m_Enable = Util::ParseBool(Attribute(_element, 0, "settings"));
}

// Without children or attributes this returns with m_HasNotifications still false, and Import then
// keeps both the old banners and their display time.
void CGameServices::GetNotificationsFromDataFile(const XmlElement& _element, CDataFileContent& _content) {
    if (_element.Children().empty() || _element.Attributes().empty()) return;
    _content.m_NotificationDisplayTime =
        ReadSeconds(Attribute(_element, 0, "notification banners"), "notification banners: display time");
    _content.m_HasNotifications = true;
    for (const XmlElement* item : ItemElements(_element, "notification banners")) {
        // The id is the last attribute read, so errors name the banner by its element name
        // instead.
        const std::string what = "notification banner <" + item->Value() + ">";
        CNotification banner;
        banner.m_Title = Attribute(*item, 0, what);
        banner.m_Description = Attribute(*item, 1, what);
        banner.m_DisplayTime = ReadSeconds(Attribute(*item, 2, what), what + ": display time");
        banner.m_ID = Attribute(*item, 3, what);
        _content.m_Notifications.push_back(std::move(banner));
    }
}

// There is no "has achievements" flag as there is for banners and boards: an element without
// children gives an empty list, and Import replaces the old achievements with it. The three
// attributes of the element are required even then.
void CGameServices::GetAchievementsFromDataFile(const XmlElement& _element, CDataFileContent& _content) {
    _content.m_AchievementsEnabled = Util::ParseBool(Attribute(_element, 0, "achievements"));
    _content.m_ShowBannerIcon = Util::ParseBool(Attribute(_element, 1, "achievements"));
    _content.m_AchievementDisplayTime =
        ReadSeconds(Attribute(_element, 2, "achievements"), "achievements: banner display time");
    for (const XmlElement* item : ItemElements(_element, "achievements")) {
        CAchievementData data;
        // The id is read first so that the errors for the remaining attributes can name the
        // achievement.
        data.m_ID = Attribute(*item, 0, "achievement");
        const std::string what = "achievement '" + data.m_ID + "'";
        // The stored progress separates its entries with commas.
        if (data.m_ID.find(',') != std::string::npos) throw Bad(what + ": an id holds no comma");
        data.m_Title = Attribute(*item, 1, what);
        data.m_Description = Attribute(*item, 2, what);
        data.m_Filename = Attribute(*item, 3, what);
        data.m_Points = ReadInt32(Attribute(*item, 4, what), what + ": points");
        data.m_UnlockCompletedCount = ReadInt32(Attribute(*item, 5, what), what + ": requests needed");
        // A count of 1 means that a single request is enough; 0 and negative counts reject the
        // whole file.
        if (data.m_UnlockCompletedCount < 1) throw Bad(what + ": it needs at least 1 request");
        data.m_Enabled = Util::ParseBool(Attribute(*item, 6, what));
        data.m_Internal = Util::ParseBool(Attribute(*item, 7, what));
        data.m_ShowOnCompleted = Util::SplitAtCommas(Attribute(*item, 8, what));
        _content.m_Achievements.push_back(std::move(data));
    }
}

// An element without children leaves m_HasLeaderboards false, so Import keeps the present boards.
// Otherwise the new list replaces the old one, and the rows held by the old boards go with it.
void CGameServices::GetLeaderboardsFromDataFile(const XmlElement& _element, CDataFileContent& _content) {
    if (_element.Children().empty()) return;
    _content.m_HasLeaderboards = true;
    for (const XmlElement* item : ItemElements(_element, "leaderboards")) {
        CLeaderboardData board;
        board.m_Name = Attribute(*item, 0, "leaderboard");
        const std::string what = "leaderboard '" + board.m_Name + "'";
        // Attribute 1 is passed over, hence the jump from 0 to 2. Duration and type are not set
        // from the file either, so a board keeps the defaults of its class for them.
        board.m_Description = Attribute(*item, 2, what);
        board.m_Ordering = ReadOrdering(Attribute(*item, 3, what));
        board.m_InitialScore = ReadInt64(Attribute(*item, 4, what), what + ": initial score");
        board.m_Enabled = Util::ParseBool(Attribute(*item, 5, what));
        _content.m_Leaderboards.push_back(std::move(board));
    }
}

// Checks the number of children and stores nothing. With one child present the loop passes 0 and
// throws for child 1, so the text names the first one missing.
void CGameServices::GetShareInfoFromDataFile(const XmlElement& _element, CDataFileContent& /*_content*/) {
    if (_element.Children().empty()) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (i >= _element.Children().size()) throw Bad("share settings: child " + std::to_string(i) + ": missing");
}

CDataFileContent ReadDataFile(std::string_view _text, const std::string& _fileName) {
    try {
        XmlParser parser{std::string(_text)};
        const std::shared_ptr<XmlElement> root = parser.Parse();
        if (!root) throw Bad("no root element");
        // All seven places are checked before any is read, including 1 and 5, which no reader
        // uses. Children after the seventh are ignored.
        for (std::size_t i = 0; i < kRootChildCount; ++i)
            ChildElement(*root, i, std::string("root child ") + std::to_string(i) + " (" + kRootChildren[i] + ")");
        // Needs no checks of its own, because the loop above has proved that these indexes exist
        // and hold elements.
        const auto child = [&](std::size_t i) -> const XmlElement& {
            return static_cast<const XmlElement&>(*root->Children()[i]);
        };
        CDataFileContent content;
        CGameServices::GetSettingsFromDataFile(child(0), content);
        CGameServices::GetNotificationsFromDataFile(child(2), content);
        CGameServices::GetAchievementsFromDataFile(child(3), content);
        CGameServices::GetLeaderboardsFromDataFile(child(4), content);
        CGameServices::GetShareInfoFromDataFile(child(6), content);
        return content;
    } catch (const std::exception& fault) {
        // Whatever standard exception a step raised leaves as a runtime_error, the type Import
        // catches, with the file name in front of the place.
        throw std::runtime_error(_fileName + ": " + fault.what());
    }
}

// Returns false without a log line when no data file is set; a file that does not read is logged.
// On success the values are moved out of the parsed content into the component.
bool CGameServices::Import() {
    if (!m_XmlDataFile) return false;
    const std::string name =
        m_XmlDataFile->name.empty() ? std::string("the game-services data file") : m_XmlDataFile->name;
    CDataFileContent content;
    try {
        // Keep this ahead of the first assignment to a member: a throw here must find the
        // component still unchanged.
        content = ReadDataFile(m_XmlDataFile->text, name);
    } catch (const std::runtime_error& fault) {
        platform::Debug::LogError(std::string("[ CGameServices: ") + fault.what() + "; nothing imported ]", this);
        return false;
    }
    m_Enable = content.m_Enable;
    // The flag separates "no banners given" from "replace the banners", so a file can leave the
    // current set alone.
    if (content.m_HasNotifications) {
        m_Notifications.m_DisplayTime = content.m_NotificationDisplayTime;
        m_Notifications.m_Data = std::move(content.m_Notifications);
    }
    m_Achievements.m_Enabled = content.m_AchievementsEnabled;
    m_Achievements.m_ShowBannerIcon = content.m_ShowBannerIcon;
    m_Achievements.m_DisplayTime = content.m_AchievementDisplayTime;
    m_Achievements.m_Data = std::move(content.m_Achievements);
    if (content.m_HasLeaderboards) m_LeaderboardSettings.m_Leaderboards = std::move(content.m_Leaderboards);
    // The new achievements take their progress from the store once it has been read; before that the
    // achievements' first step reads it.
    if (m_Achievements.m_State != CAchievements::_State::CheckStashel) m_Achievements.CheckAndCreateStashel();
    return true;
}

// --- the exported player table --------------------------------------------------------------------------------------

bool CGameServices::RetrieveKeyData(CImportBlockData& _block, const std::string& _key, std::string& _value,
                                    const std::string& _defaultValue) {
    // The default is stored first, so it is what the caller finds when the block is no object or
    // lacks the key. The block is parsed anew on each call.
    _value = _defaultValue;
    const Json row = platform::ParseJson<Json>(_block.m_IncomingBlock, "player block");
    if (!row.is_object()) return false;
    return MemberText(row, _key, _value);
}

// Cuts the first _offset bytes from a value that was found: "id:77" with offset 3 gives "77". An
// offset of 0 or less keeps the whole value and one at or past its end gives an empty text. A
// default is returned uncut.
bool CGameServices::RetrieveKeyData(CImportBlockData& _block, const std::string& _key, std::string& _value,
                                    const std::string& _defaultValue, int _offset) {
    if (!RetrieveKeyData(_block, _key, _value, _defaultValue)) return false;
    const std::size_t from = _offset > 0 ? static_cast<std::size_t>(_offset) : 0;
    _value = from < _value.size() ? _value.substr(from) : std::string();
    return true;
}

// A row {"userId": 7, "score": "120"} becomes the entry "7" with score 120, highestscore 120,
// moves 0, tileValue 0, version "1" and updatedOn 0. An empty array still gives a document, with
// an empty "PlayerData" object.
std::string ConvertPlayerTable(std::string_view _text, const std::string& _fileName) {
    try {
        // The size limit comes before parsing, so that an oversized text costs no JSON tree.
        if (_text.size() > kMaxPlayerTableBytes)
            throw Bad(std::to_string(_text.size()) + " bytes, more than the " + std::to_string(kMaxPlayerTableBytes) +
                      " read");
        const Json table = platform::ParseJson<Json>(_text, "player table");
        // A pointer into the table avoids copying the rows. An object without "results" stays
        // selected here and fails the array test below.
        const Json* rows = &table;
        if (table.is_object() && table.contains("results")) rows = &table.at("results");
        if (!rows->is_array()) throw Bad("expected an array of players or an object with a \"results\" array");
        if (rows->size() > kMaxPlayerTableEntries)
            throw Bad("more than " + std::to_string(kMaxPlayerTableEntries) + " players");
        Json players = Json::object();
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const Json& row = (*rows)[i];
            const std::string what = "player " + std::to_string(i);
            if (!row.is_object()) throw Bad(what + ": expected an object");
            std::string userId;
            // A player without an id is left out without an error, whereas a row that is no object
            // rejects the whole table.
            if (!MemberText(row, "userId", userId)) continue;
            Json entry = Json::object();
            std::string playerName;
            if (MemberText(row, "playername", playerName)) entry["playername"] = playerName;
            // Kept outside the lookup because it is also the fallback for "highestscore": without
            // a "score" the entry gets no such member, but its highest score still falls back to
            // 0.
            std::int32_t score = 0;
            if (const auto at = row.find("score"); at != row.end()) {
                score = ReadScore(*at, what + ": score");
                entry["score"] = score;
            }
            // Copies a member with the type it has in the export; only "score" and "updatedAt" are
            // checked and converted.
            const auto member = [&row](const char* key, Json fallback) {
                const auto at = row.find(key);
                return at != row.end() ? *at : fallback;
            };
            entry["highestscore"] = member("highestscore", score);
            entry["moves"] = member("moves", 0);
            entry["tileValue"] = member("tileValue", 0);
            entry["version"] = member("version", "1");
            const auto updated = row.find("updatedAt");
            entry["updatedOn"] = updated != row.end() ? ReadUpdatedAt(*updated, what + ": updatedAt") : 0;
            // Rows with the same id share one entry and the later row replaces the earlier one.
            // The number 7 and the text "7" count as the same id.
            players[userId] = std::move(entry);
        }
        Json document = Json::object();
        document["PlayerData"] = std::move(players);
        return document.dump(2) + "\n";
    } catch (const std::exception& fault) {
        throw std::runtime_error(_fileName + ": " + fault.what());
    }
}

bool CGameServices::ImportBack4App() {
    const std::shared_ptr<platform::TextAsset>& file = m_LeaderboardSettings.m_JsonImportFile;
    if (!file) {
        platform::Debug::LogError("[ CGameServices: no exported player table to import ]", this);
        return false;
    }
    const std::string& exportFile = m_LeaderboardSettings.m_JsonExportFile;
    // Tested before the path is joined to the data folder, because joining with an absolute path
    // would drop the folder from the result.
    if (!platform::IsSafeRelativePath(exportFile)) {
        platform::Debug::LogError(std::string("[ CGameServices: the player-data path '") + exportFile +
                                      "' is refused: it must stay under the data folder ]",
                                  this);
        return false;
    }
    std::string document;
    try {
        // The document is complete in memory before the disk is touched, so a table that does not
        // read leaves the previous export in place.
        document = ConvertPlayerTable(file->text, file->name.empty() ? std::string("the player table") : file->name);
    } catch (const std::runtime_error& fault) {
        platform::Debug::LogError(std::string("[ CGameServices: ") + fault.what() + "; nothing written ]", this);
        return false;
    }
    const std::filesystem::path target =
        std::filesystem::path(platform::Application::persistentDataPath()) / exportFile;
    const std::string error = WriteReplacing(target, document);
    if (!error.empty()) {
        platform::Debug::LogError(std::string("[ CGameServices: ") + error + " ]", this);
        return false;
    }
    return true;
}

} // namespace GameServices
