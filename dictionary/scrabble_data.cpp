/*
 * Scores letters and words and gives each letter a colour, using seven letter groups matched by
 * index with point values and default colours. Enabling the component registers the singleton and
 * completes the colour table. Scores read the group strings and POINTS directly, while colours
 * read m_ColourData, so a changed group affects scores at once but colours only after OnEnable or
 * GenerateColorArray runs again.
 */
#include "dictionary/scrabble_data.h"

#include "dictionary/word_text.h"
#include "platform/log.h"

#include <array>

namespace Dictionary {

namespace {

// Indexed like Groups(): the first colour belongs to POINTS_1, the last to POINTS_10.
constexpr std::array<const char*, CScrabbleData::kGroups> kGroupColours{"#E2232B", "#F3A413", "#E9E520", "#28D924",
                                                                        "#17B8D6", "#1A2CF3", "#B522C5"};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

platform::Color DefaultColour(std::size_t group) {
    platform::Color colour = platform::Color::white();
    ParseHtmlColour(kGroupColours[group], colour);
    return colour;
}

} // namespace

// Accepts six or eight hex digits with an optional leading '#'; six leave alpha at 1. The colour
// is written only after every digit has parsed, so DefaultColour keeps its white on failure. In
// "#E2232B", E2 is 14 * 16 + 2 = 226, giving red 226 / 255, about 0.89.
bool ParseHtmlColour(std::string_view text, platform::Color& colour) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    std::array<float, 4> channels{1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    colour = platform::Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// The position is the group index, not the score: index 5 is POINTS_8 and index 6 is POINTS_10.
// Reordering this list would shift both values and colours.
std::vector<std::string> CScrabbleData::Groups() const {
    return {POINTS_1, POINTS_2, POINTS_3, POINTS_4, POINTS_5, POINTS_8, POINTS_10};
}

void CScrabbleData::OnEnable() {
    // The start handler never runs for a component that disables itself while enabling: it registers here.
    if (!Instance)
        Instance = this;
    else if (Instance.get().get() != this)
        platform::Debug::LogError(
            std::string("[ We have already have a singleton of this type ") + type().name() + " ]", this);
    setEnabled(false);
    // An empty table is built whole. A partly filled one keeps its colours and gains only the
    // missing groups: with five entries, groups 5 and 6 are appended.
    if (m_ColourData.empty()) GenerateColorArray();
    for (std::size_t group = m_ColourData.size(); group < kGroups; ++group)
        m_ColourData.push_back(CCharacterData{0, {}, DefaultColour(group)});
    const std::vector<std::string> groups = Groups();
    // Letters and values are overwritten even in entries that already existed; their colours stay.
    // A group without a POINTS entry gets 0.
    for (std::size_t group = 0; group < kGroups; ++group) {
        m_ColourData[group].m_Letters = groups[group];
        m_ColourData[group].m_Value = group < POINTS.size() ? POINTS[group] : 0;
    }
}

void CScrabbleData::Start() {
    if (Instance.get().get() != this) CSingleton<CScrabbleData>::Start();
}

// Unlike OnEnable, this discards the colours already in the table and restores the defaults.
void CScrabbleData::GenerateColorArray() {
    m_ColourData.clear();
    const std::vector<std::string> groups = Groups();
    for (std::size_t group = 0; group < kGroups; ++group)
        m_ColourData.push_back(
            CCharacterData{group < POINTS.size() ? POINTS[group] : 0, groups[group], DefaultColour(group)});
}

// Only the letter is upper-cased, so lower-case text in a group string never matches. The first
// group holding the letter wins; a character in no group scores 0.
int CScrabbleData::LetterScore(char letter) const {
    const char upper = WordText::UpperAscii(letter);
    const std::vector<std::string> groups = Groups();
    for (std::size_t group = 0; group < groups.size() && group < POINTS.size(); ++group)
        if (groups[group].find(upper) != std::string::npos) return POINTS[group];
    return 0;
}

int CScrabbleData::WordScore(std::string_view word) const {
    int score = 0;
    for (char c : word)
        score += LetterScore(c);
    return score;
}

// Gives white for a character in no entry, and for every character while the table is empty.
platform::Color CScrabbleData::Colour(char letter) const {
    const char upper = WordText::UpperAscii(letter);
    for (const CCharacterData& entry : m_ColourData)
        if (entry.m_Letters.find(upper) != std::string::npos) return entry.m_Colour;
    return platform::Color::white();
}

} // namespace Dictionary

void RegisterScrabbleDataTypes(platform::TypeRegistry& reg) {
    using Dictionary::CScrabbleData;
    reg.record<CScrabbleData::CCharacterData>("Dictionary.CScrabbleData.CCharacterData")
        .field("m_Value", &CScrabbleData::CCharacterData::m_Value)
        .field("m_Letters", &CScrabbleData::CCharacterData::m_Letters)
        .field("m_Colour", &CScrabbleData::CCharacterData::m_Colour);
    RegisterSingleton<CScrabbleData>(reg, "Dictionary.CScrabbleData")
        .field("POINTS_1", &CScrabbleData::POINTS_1)
        .field("POINTS_2", &CScrabbleData::POINTS_2)
        .field("POINTS_3", &CScrabbleData::POINTS_3)
        .field("POINTS_4", &CScrabbleData::POINTS_4)
        .field("POINTS_5", &CScrabbleData::POINTS_5)
        .field("POINTS_8", &CScrabbleData::POINTS_8)
        .field("POINTS_10", &CScrabbleData::POINTS_10)
        .field("POINTS", &CScrabbleData::POINTS)
        .field("m_ColourData", &CScrabbleData::m_ColourData)
        .field("m_Word", &CScrabbleData::m_Word)
        .field("m_WordScore", &CScrabbleData::m_WordScore)
        .method<&CScrabbleData::GenerateColorArray>("GenerateColorArray");
}
