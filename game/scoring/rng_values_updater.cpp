/*
 * Fills the table's lights and holes with values, either designed or drawn within the range typed
 * on the selection screen. OnEnable reads the options once and gives the entries their first
 * values; from then on FixedUpdate counts each entry's timer down and calls UpdateValueLabel when
 * it runs out. A draw goes from a percentage to a candidate and then through the duplicate tests.
 * The entry's m_DefaultValue holds the outcome, and those tests and the score area read it from
 * there.
 */
#include "game/scoring/rng_values_updater.h"

#include "game/flow/select_plinko_table.h"
#include "game/scoring/last_dropped.h"
#include "game/scoring/table_options.h"
#include "game/table/items/hole.h"
#include "game/table/items/light.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

/// The selection screen the updater reads its options from, or nullptr (said once per world) when it has none.
CSelectPlinkoTable* OptionsScreen(const platform::Ref<CSelectPlinkoTable>& screen) {
    // Callers must handle nullptr: OnEnable then falls back to designed values, and
    // UpdateValueLabel leaves the entry as it is.
    if (CSelectPlinkoTable* selection = screen.get()) return selection;
    platform::LogWarningOnce("CRNGValuesUpdater: no table selection",
                             "[ CRNGValuesUpdater : no table selection to read the options from ]");
    return nullptr;
}

/// The minimum and maximum of the selection's two boxes. Texts that are no integers throw std::invalid_argument.
void ReadRange(const CSelectPlinkoTable& selection, int& minimum, int& maximum) {
    minimum = scoring_detail::RangeBound(selection, false);
    maximum = scoring_detail::RangeBound(selection, true);
}

} // namespace

// The upper end of an integer Range is excluded, so Low yields 1 to 48. The bands overlap on
// purpose of the numbers alone: 40 to 48 can come from Low or Medium, 70 to 78 from Medium or
// High. Ignore, or an unlisted value, ends at 100; the timer loop and OnEnable skip Ignore entries
// before drawing.
int CRNGValuesUpdater::GetRandomValueUsingSpread(const CValueObject& valueLabel) const {
    switch (valueLabel.m_ValueBias) {
    case _ValueBias::Low:
        return platform::Random::Range(1, 49);
    case _ValueBias::Medium:
        return platform::Random::Range(40, 79);
    case _ValueBias::High:
        return platform::Random::Range(70, 99);
    case _ValueBias::VeryHigh:
        return platform::Random::Range(90, 99);
    case _ValueBias::Ignore:
        break;
    }
    return 100;
}

// With a range of 1 to 50, percentage 1 gives 0.5 + 1 = 1.5, so 1; percentage 50 gives 25 + 1 =
// 26; percentage 99 gives about 50.5, so 50. Draws use percentages 1 to 99, which means at most 99
// different candidates however wide the range is.
int CRNGValuesUpdater::ValueFromPercentage(int percentage, int minimum, int maximum) {
    // One rounding per step, in this order: the values the players see depend on it.
    float value = static_cast<float>(percentage);
    value = value * 0.01f;
    // The width is computed in 64 bits because maximum - minimum + 1 can exceed an int, for
    // example with a large negative minimum.
    value = value * static_cast<float>(int64_t{maximum} - int64_t{minimum} + 1);
    value = value + static_cast<float>(minimum);
    if (std::isnan(value)) return 0;
    // Converting a float outside the int range is undefined, so both ends are tested first. The
    // limit is 2147483648 because a float cannot hold 2147483647 exactly.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The entry being redrawn is compared too, so without duplicates its new value also differs from
// its present one. Ignore entries block their values in the same way.
bool CRNGValuesUpdater::isValueAlreadyOnScreen(int value) const {
    return std::any_of(m_ValueObjects.begin(), m_ValueObjects.end(),
                       [value](const CValueObject& entry) { return entry.m_DefaultValue == value; });
}

bool CRNGValuesUpdater::isValueAllowed(int value) const {
    // Without a last-dropped list no value counts as collected.
    return !(m_LastDroppedUIComp && m_LastDroppedUIComp->IsValueInList(value));
}

void CRNGValuesUpdater::UpdateValueLabel(CValueObject& valueLabel) {
    if (!m_IsRNGAllowed) return;
    CSelectPlinkoTable* selection = OptionsScreen(m_PlinkoSelectScreenComp);
    if (!selection) return;

    // Stays kNoValue when all attempts are rejected, for instance when the board and the collected
    // list already use up a narrow range.
    int value = kNoValue;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        int minimum = 0;
        int maximum = 0;
        // The boxes are read again on each attempt. A text that is no integer throws out of this
        // method before the entry has been changed.
        ReadRange(*selection, minimum, maximum);
        m_MinimumNumber = minimum;
        // One above the typed maximum, whereas OnEnable stores the maximum itself. The draw works
        // with the locals and does not depend on this field.
        m_MaximumNumber = maximum + 1;
        // The even spread draws 1 to 99, both included.
        const int percentage =
            m_SpreadValuesFromCenter ? GetRandomValueUsingSpread(valueLabel) : platform::Random::Range(1, 100);
        const int candidate = ValueFromPercentage(percentage, minimum, maximum);
        // With duplicates allowed the first candidate is taken, so the loop runs once.
        if (m_DuplicatesAllowed || (isValueAllowed(candidate) && !isValueAlreadyOnScreen(candidate))) {
            value = candidate;
            break;
        }
    }

    const bool ignore = valueLabel.m_ValueBias == _ValueBias::Ignore;
    // The drawn value is the entry's current value, for a light's entry and a hole's alike: the no-duplicates test
    // and the score area's per-hole counters read it.
    if (valueLabel.m_LightComp || (valueLabel.m_HoleComp && !ignore)) valueLabel.m_DefaultValue = value;
    if (CLight* light = valueLabel.m_LightComp.get()) light->ModifyScore(value);
    // An Ignore entry that has only a hole keeps its designed value, and the hole is given that
    // instead of the draw.
    if (CHole* hole = valueLabel.m_HoleComp.get()) hole->ModifyScore(ignore ? valueLabel.m_DefaultValue : value);
}

void CRNGValuesUpdater::OnEnable() {
    CSelectPlinkoTable* selection = OptionsScreen(m_PlinkoSelectScreenComp);
    // Without a selection screen random values count as off, so the designed values are applied
    // below.
    m_IsRNGAllowed = selection && scoring_detail::RNGChosen(*selection);

    if (m_IsRNGAllowed) {
        m_DuplicatesAllowed = scoring_detail::DuplicatesChosen(*selection);
        // A hidden spread switch (the Pachinko family) means an even spread for every draw, the first ones included.
        m_SpreadValuesFromCenter =
            !scoring_detail::EvenSpreadChosen(*selection) && scoring_detail::EvenSpreadShown(*selection);
        ReadRange(*selection, m_MinimumNumber, m_MaximumNumber);

        if (m_DuplicatesAllowed) {
            for (std::size_t i = 0; i < m_ValueObjects.size(); ++i) {
                if (m_ValueObjects[i].m_ValueBias == _ValueBias::Ignore) continue;
                // Each entry gets its own random interval, so the redraws spread out over time
                // when the two limits differ.
                m_ValueObjects[i].m_Timer = platform::Random::Range(m_MinMaxChangeTimer.x, m_MinMaxChangeTimer.y);
                UpdateValueLabel(m_ValueObjects[i]);
            }
        } else {
            // Old values are wiped first; otherwise values left from the last showing would block
            // candidates in the distinct draw.
            for (CValueObject& entry : m_ValueObjects)
                if (entry.m_ValueBias != _ValueBias::Ignore) entry.m_DefaultValue = kNoValue;
            // The first distinct draw: entries in list order take values no entry holds yet. The timers stay, so
            // entries that are due are drawn again on the first fixed step.
            std::size_t cursor = 0;
            // The attempts are shared by all entries, not granted to each. The cursor moves only
            // on an accepted candidate, so with a range too narrow for the list the remaining
            // entries keep kNoValue.
            for (int attempt = 0; attempt < kMaxAttempts && cursor < m_ValueObjects.size(); ++attempt) {
                int low = 0;
                int high = 0;
                ReadRange(*selection, low, high);
                const int candidate = platform::Random::Range(low, high);
                if (isValueAlreadyOnScreen(candidate)) continue;
                CValueObject& entry = m_ValueObjects[cursor];
                // An Ignore entry uses up an accepted candidate without storing it, so that number
                // stays available to the entries after it.
                if (entry.m_ValueBias != _ValueBias::Ignore) entry.m_DefaultValue = candidate;
                ++cursor;
            }
        }
    } else {
        // With random values off, lights receive their designed value here, and holes receive
        // theirs in the loop below.
        for (CValueObject& entry : m_ValueObjects)
            if (entry.m_ValueBias != _ValueBias::Ignore && entry.m_LightComp)
                entry.m_LightComp->ModifyScore(entry.m_DefaultValue);
    }

    // Serves both modes: holes of drawn entries get the current value, and Ignore entries with
    // only a light get the designed one. Lights of other entries are not handled here; they get
    // their values from UpdateValueLabel or from the loop for random values off.
    for (CValueObject& entry : m_ValueObjects) {
        const bool ignore = entry.m_ValueBias == _ValueBias::Ignore;
        if (entry.m_HoleComp && !ignore)
            entry.m_HoleComp->ModifyScore(entry.m_DefaultValue);
        else if (!entry.m_HoleComp && ignore && entry.m_LightComp)
            entry.m_LightComp->ModifyScore(entry.m_DefaultValue);
    }

    // This matters when random values are off, because the random branch has already taken the
    // hidden switch into account.
    if (selection && !scoring_detail::EvenSpreadShown(*selection)) m_SpreadValuesFromCenter = false;
    // FixedUpdate goes no further than this count, so entries appended later are not timed until
    // the next enable.
    m_ValueItemCount = static_cast<int>(m_ValueObjects.size());
}

void CRNGValuesUpdater::FixedUpdate() {
    m_DeltaTime = platform::Time::deltaTime();
    if (!m_IsRNGAllowed) return;
    // The entries present when the updater was enabled, as far as the list still holds them.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_ValueItemCount, 0)), m_ValueObjects.size());
    for (std::size_t i = 0; i < count && i < m_ValueObjects.size(); ++i) {
        CValueObject& entry = m_ValueObjects[i];
        entry.m_Timer -= m_DeltaTime;
        // The timer of an Ignore entry runs down as well, but it never leads to a draw.
        if (entry.m_Timer > 0 || entry.m_ValueBias == _ValueBias::Ignore) continue;
        // Restarted before the draw, so an entry that ends up with kNoValue also waits a full
        // interval before it is tried again.
        entry.m_Timer = platform::Random::Range(m_MinMaxChangeTimer.x, m_MinMaxChangeTimer.y);
        UpdateValueLabel(entry);
    }
}

// Nothing is drawn here; the timer is cut short and FixedUpdate does the draw. While random values
// are off that loop returns early, so the request has no visible effect. Only the first entry
// holding this light is changed.
void CRNGValuesUpdater::ForceValueUpdate(CLight* lightComp) {
    if (!lightComp) return;
    for (CValueObject& entry : m_ValueObjects) {
        if (entry.m_LightComp.get() == lightComp) {
            entry.m_Timer = 0.001f;
            return;
        }
    }
}

void CRNGValuesUpdater::ForceValueUpdate(CHole* holeComp) {
    if (!holeComp) return;
    for (CValueObject& entry : m_ValueObjects) {
        if (entry.m_HoleComp.get() == holeComp) {
            // Zero is enough, since FixedUpdate subtracts the step before it tests for a timer
            // above zero.
            entry.m_Timer = 0;
            return;
        }
    }
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterRNGValuesUpdaterTypes(platform::TypeRegistry& reg) {
    using V = CRNGValuesUpdater::CValueObject;
    reg.record<V>("CRNGValuesUpdater.CValueObject")
        .field("m_ValueBias", &V::m_ValueBias)
        .field("m_LightComp", &V::m_LightComp)
        .field("m_HoleComp", &V::m_HoleComp)
        .field("m_DefaultValue", &V::m_DefaultValue)
        .field("m_Timer", &V::m_Timer);
    using R = CRNGValuesUpdater;
    reg.type<R>("CRNGValuesUpdater")
        .field("m_MinMaxChangeTimer", &R::m_MinMaxChangeTimer)
        .field("m_LastDroppedUIComp", &R::m_LastDroppedUIComp)
        .field("m_ValueObjects", &R::m_ValueObjects)
        .field("m_PlinkoSelectScreenComp", &R::m_PlinkoSelectScreenComp)
        .field("m_IsRNGAllowed", &R::m_IsRNGAllowed)
        .field("m_DuplicatesAllowed", &R::m_DuplicatesAllowed)
        .field("m_SpreadValuesFromCenter", &R::m_SpreadValuesFromCenter)
        .field("m_MinimumNumber", &R::m_MinimumNumber)
        .field("m_MaximumNumber", &R::m_MaximumNumber)
        .field("m_ValueItemCount", &R::m_ValueItemCount)
        .field("m_DeltaTime", &R::m_DeltaTime)
        .field("m_TempRandomNumbers", &R::m_TempRandomNumbers)
        .method<&R::isValueAlreadyOnScreen>("isValueAlreadyOnScreen")
        .method<&R::isValueAllowed>("isValueAllowed");
}
