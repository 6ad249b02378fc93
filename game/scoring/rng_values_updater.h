#pragma once
// CRNGValuesUpdater: decides the values of a table's lights and holes. With random values off (the table-selection
// screen's switch) every entry's designed value is applied; with them on, every entry is drawn when the table is
// shown and re-drawn on its own timer, within the screen's minimum and maximum, either by each entry's bias or
// evenly, and optionally without duplicates: a value then differs from every value on the board and from every
// value already collected in the last-dropped list.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <boost/describe/enum.hpp>

#include <vector>

class CLastDroppedUI;
class CSelectPlinkoTable;
class CLight;
class CHole;

class CRNGValuesUpdater : public platform::Behaviour {
public:
    /// How high an entry's draws lie; Ignore entries are never drawn.
    enum class _ValueBias { Low = 0, Medium = 1, High = 2, VeryHigh = 3, Ignore = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_ValueBias, Low, Medium, High, VeryHigh, Ignore)

    /// Attempts made to find an acceptable value.
    static constexpr int kMaxAttempts = 999;
    /// The value of an entry for which no acceptable value was found: shown as "-", it scores nothing.
    static constexpr int kNoValue = -1;

    /// One light or hole whose value the updater controls.
    class CValueObject {
    public:
        _ValueBias m_ValueBias = _ValueBias::Low;
        /// The light whose score the entry sets (optional).
        platform::Ref<CLight> m_LightComp;
        /// The hole whose score the entry sets (optional).
        platform::Ref<CHole> m_HoleComp;
        /// The designed value; with random values on, the entry's current value.
        int m_DefaultValue = 1;
        /// Seconds left until the next draw.
        float m_Timer = 0;

        float Timer() const noexcept { return m_Timer; }
        void SetTimer(float value) noexcept { m_Timer = value; }
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// x: shortest, y: longest time between two draws of an entry, seconds.
    platform::Vector2 m_MinMaxChangeTimer{1, 1};
    /// The table's last-dropped list.
    platform::Ref<CLastDroppedUI> m_LastDroppedUIComp;
    std::vector<CValueObject> m_ValueObjects;
    /// The selection screen holding the options.
    platform::Ref<CSelectPlinkoTable> m_PlinkoSelectScreenComp;
    /// Run-time: random values on.
    bool m_IsRNGAllowed = false;
    /// Run-time: duplicates allowed.
    bool m_DuplicatesAllowed = false;
    /// Run-time: draw by each entry's bias (clear: evenly).
    bool m_SpreadValuesFromCenter = true;
    /// Run-time: the last minimum read.
    int m_MinimumNumber = 0;
    /// Run-time: the last maximum read (plus one after a draw).
    int m_MaximumNumber = 9999;
    /// Run-time: the number of entries when the updater was enabled.
    int m_ValueItemCount = 0;
    /// Run-time: the last step's delta time, seconds.
    float m_DeltaTime = 0;
    /// No code reads it.
    std::vector<int> m_TempRandomNumbers;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Reads the options and applies or draws every entry.
    void OnEnable() override;
    /// The re-draw timers, while random values are on.
    void FixedUpdate() override;

    // --- drawing ---------------------------------------------------------------------------------------------------
    /// Draws one entry (while random values are on) and gives its light or hole the value.
    void UpdateValueLabel(CValueObject& valueLabel);
    /// The entry of that light is drawn again on the next fixed step.
    void ForceValueUpdate(CLight* lightComp);
    /// The entry of that hole is drawn again on the next fixed step.
    void ForceValueUpdate(CHole* holeComp);
    /// Whether any entry's current value equals `value`.
    bool isValueAlreadyOnScreen(int value) const;
    /// Whether `value` has not been collected yet (is not in the last-dropped list).
    bool isValueAllowed(int value) const;
    /// The percentage by the entry's bias: Low 1..48, Medium 40..78, High 70..98, VeryHigh 90..98; otherwise 100.
    int GetRandomValueUsingSpread(const CValueObject& valueLabel) const;

    /// The candidate of percentage `percentage` within minimum..maximum, in single precision as the draw makes it:
    /// (float)percentage * 0.01 * (float)(maximum - minimum + 1) + (float)minimum, truncated toward zero.
    static int ValueFromPercentage(int percentage, int minimum, int maximum);
};

/// Registers "CRNGValuesUpdater" and its record "CRNGValuesUpdater.CValueObject".
void RegisterRNGValuesUpdaterTypes(platform::TypeRegistry& registry);
