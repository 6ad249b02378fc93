#pragma once
// CScrabbleData gives every letter its tile value (the standard English Scrabble letter values) and a colour for
// drawing tiles, and scores words. Letters and case are ASCII; any other character scores 0 and is white.

#include "foundation/core/singleton.h"
#include "platform/math.h"
#include "platform/reflection.h"

#include <string>
#include <string_view>
#include <vector>

namespace Dictionary {

class CScrabbleData : public CSingleton<CScrabbleData> {
public:
    struct CCharacterData {
        int m_Value = 0;
        std::string m_Letters;
        platform::Color m_Colour{1, 1, 1, 1};
    };

    /// The number of letter groups: entries 0 to 6 of m_ColourData hold them, in value order.
    static constexpr std::size_t kGroups = 7;

    std::string POINTS_1 = "AEIOULNSTR";
    std::string POINTS_2 = "DG";
    std::string POINTS_3 = "BCMP";
    std::string POINTS_4 = "FHVWY";
    std::string POINTS_5 = "K";
    std::string POINTS_8 = "JX";
    std::string POINTS_10 = "QZ";
    std::vector<int> POINTS{1, 2, 3, 4, 5, 8, 10};
    /// The letter groups with their values and colours; designer-settable, completed from the defaults when enabled.
    std::vector<CCharacterData> m_ColourData;
    /// Stored only.
    std::string m_Word;
    int m_WordScore = 0;

    /// Registers this as Instance, disables itself (it needs no steps) and sets up the colour table: an empty one is
    /// generated, a shorter one gets the missing groups from the defaults, and entries 0 to 6 get the groups'
    /// letters and values.
    void OnEnable() override;
    /// Registers as CSingleton does unless OnEnable has registered this already.
    void Start() override;

    /// The sum of LetterScore over the word's characters.
    int WordScore(std::string_view word) const;
    /// The value of the first group holding the upper-cased letter; 0 when none does.
    int LetterScore(char letter) const;
    /// The colour of the first table entry holding the upper-cased letter; opaque white when none does.
    platform::Color Colour(char letter) const;
    /// Empties the table and adds one entry per group with its letters, value and default colour.
    void GenerateColorArray();

    /// The letter groups in value order.
    std::vector<std::string> Groups() const;
};

/// Parses "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false for anything else.
bool ParseHtmlColour(std::string_view text, platform::Color& colour);

} // namespace Dictionary

/// "Dictionary.CScrabbleData" and its record.
void RegisterScrabbleDataTypes(platform::TypeRegistry& registry);
