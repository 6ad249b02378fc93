#pragma once
// Faders and the small alpha components.
//
// CFadeGraphicsArray shows and hides a screen, dialog or panel: it drives the alpha of a list of graphics from a
// fade-on and a fade-off curve, takes the text commands "on", "off", "instanton" and "instantoff", and runs its
// fade-in or fade-out message list when a fade reaches its end. CSetMaxAlpha sets the alpha and max alpha of sprite
// and label lists; CObjectFadeManager zeroes the alpha of queued objects on its next fixed step; CFadeViaVariable
// holds data only.
//
// All timing runs in the fixed step on the step's delta time, in seconds. Alpha reaches the graphics through
// CBaseGraphic::ModifyColourAndAlpha, which rewrites vertex colours only and does nothing for a graphic without a
// mesh builder.

#include "foundation/messages/message_data.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "presentation/graphics/base_graphic.h"
#include "presentation/graphics/node_bases.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace marlint::UI {
class CSprite;
class CBaseBitmapFont;
} // namespace marlint::UI

namespace marlint::UI::Modifiers {

class CFadeGraphicsArray : public Sorvane::Components::CLegacyFadeNode {
public:
    enum class _State { None = 0, FadeOn = 1, FadeOff = 2, StaticOn = 3, StaticOff = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, None, FadeOn, FadeOff, StaticOn, StaticOff)

    /// What the enable handler starts, and which curve the ordinary alpha rule samples.
    enum class _FadeTypeOnEnable { FadeOn = 0, FadeOff = 1, InstantFadeOn = 2, InstantFadeOff = 3, None = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_FadeTypeOnEnable, FadeOn, FadeOff, InstantFadeOn, InstantFadeOff, None)

    // --- fields, in declaration order ------------------------------------------------------------------------------
    /// Editor fold-out flags; no effect at run time.
    bool m_FadeGraphsExpanded = true;
    bool m_OnMessagesExpanded = false;
    bool m_OnEnableMessagesExpanded = false;
    bool m_OnDisableMessagesExpanded = false;
    bool m_OnFadeInMessagesExpanded = false;
    bool m_OnFadeOutMessagesExpanded = false;
    bool m_ObjectsToFadeExpanded = true;
    bool m_SettingsExpanded = true;
    _State m_State = _State::None;
    /// Alpha over time (seconds) of a fade-on and of a fade-off.
    platform::AnimationCurve m_FadeOnAnim;
    platform::AnimationCurve m_FadeOffAnim;
    _FadeTypeOnEnable m_FadeTypeOnEnable = _FadeTypeOnEnable::FadeOn;
    /// Restart the curve from time 0 whenever it reaches its end.
    bool m_Loop = false;
    /// Fade on at the first fixed step that finds no fade running.
    bool m_RunOnInitialise = false;
    /// The lower-only alpha rule: a fade never raises a graphic's alpha.
    bool m_FromCurrentAlpha = false;
    /// Every graphic's alpha goes to 0 when the fader is disabled.
    bool m_AlphaOffOnDisable = false;
    /// Run time: the length of every fade, seconds; taken once, from the curve of the first fade given.
    float m_MaxTime = 0;
    /// Run time: elapsed time of the current fade, seconds, kept within 0..m_MaxTime.
    float m_TimerThroughAnim = 0;
    /// Run time: the fade advances only while set.
    bool m_AnimStarted = false;
    /// Scales the step's delta time.
    float m_SpeedMultiplier = 1;
    /// Delay before a fade-on / fade-off begins, seconds.
    float m_FadeInOffsetTime = 0;
    float m_FadeOutOffsetTime = 0;
    /// Where on its curve every fade starts, seconds.
    float m_StartTimeOffset = 0;
    /// Root of the child scan in place of the fader's own object.
    platform::Ref<platform::GameObject> m_ScanFromParent;
    /// Run time: set on the first fixed step that finds a non-empty list; not read.
    bool m_UseQuad = false;
    /// Run time: remaining delay of the current fade, seconds.
    float m_InternalOffsetTimer = 0;
    /// Run time: fade position 0..1 (1 = fully on) of the last graphic processed.
    float m_PercentageThroughFade = 1;
    /// Run time scratch: max alpha of the graphic last processed.
    float m_MaxAlphaValueOnGraphic = 0;
    /// The graphics driven, in list order; may hold empty slots, which every operation skips.
    std::vector<platform::Ref<marlint::CBaseGraphic>> m_GraphicObjects;
    /// Run when a fade-on / fade-off reaches its end.
    std::vector<ComponentMessenger::MessageData> m_OnFadeIn;
    std::vector<ComponentMessenger::MessageData> m_OnFadeOut;
    /// Run time scratch: the graphic being processed.
    platform::Ref<marlint::CBaseGraphic> m_BaseGraphic;

    // --- engine moments --------------------------------------------------------------------------------------------
    /// Starts the on-enable fade (FadeOn or FadeOff only), then runs the enable list.
    void OnEnable() override;
    /// Runs the disable list, zeroes every graphic's alpha when asked, and freezes the fade.
    void OnDisable() override;
    void FixedUpdate() override;

    // --- commands --------------------------------------------------------------------------------------------------
    /// "on", "off", "instanton" or "instantoff" in any letter case; any other text does nothing.
    void Fade(const std::string& arguments);
    void FadeOn();
    void FadeOff();
    /// Freezes the fade where it is; no list runs.
    void Stop();
    /// State None, fade on at the next free step, and every graphic's alpha 0 for exactly "alphaoff", else 1, with
    /// its mesh rebuilt. The started flag is left as it was.
    void Reset(const std::string& arguments);
    /// Reset("") then Fade("on").
    void ResetAndPlay();
    /// The text as a number: every graphic's alpha, with its own max alpha. Throws std::invalid_argument for a text
    /// that is not a number.
    void SetFade(const std::string& arguments);
    /// Every graphic gets the alpha with its own max alpha and is regenerated and refreshed; a graphic that fails is
    /// logged and passed over.
    void SetInitialAlpha(float alpha);
    /// The colour on every graphic, each keeping the colour's own alpha.
    void SetInitialColour(const platform::Color& colour);
    void SetMaxAlphaValue(float currentAlpha, float maxAlpha);
    /// The fade-off curve at the fade position, times maxAlpha.
    float GetCurrentFadeValue(float maxAlpha) const;

    // --- the list --------------------------------------------------------------------------------------------------
    /// Appends the graphics found below the scan root (inactive objects included), then the fader's own object's;
    /// skips graphics already listed and objects whose name contains "_ignore" in any letter case.
    void ScanChildrenAndPropagateArrays();
    /// Empties the list, scans, then fades on for FadeOn or off for FadeOff; other values start nothing.
    void ClearAndScan(_FadeTypeOnEnable fadeType);
    void ClearArray();
    /// Removes the empty slots.
    void ScanRemoveNullObjects();
    bool AlreadyInArray(const platform::Ref<marlint::CBaseGraphic>& graphic) const;
    void DisableComponent();
    /// m_MaxTime from the largest key time of the fade-off curve in state FadeOff, of the fade-on curve in state
    /// FadeOn; 0 in any other state.
    void GetMaxTime();

private:
    /// FadeOn and FadeOff: the state, the curve start, the delay and (without a delay) the started flag.
    void StartFade(_State state, float delay);
    /// The end of a curve: the end list, the static state and the loop restart.
    void FinishFade();
};

/// Sets colour alpha and max alpha of sprite and label lists on enable, on disable or on command.
class CSetMaxAlpha : public platform::Behaviour {
public:
    std::vector<platform::Ref<CSprite>> m_Quads;
    std::vector<platform::Ref<CBaseBitmapFont>> m_Fonts;
    /// -1 or less: no change.
    float m_OnEnableValue = 0;
    float m_OnDisableValue = 0;

    void OnEnable() override;
    void OnDisable() override;
    /// The text as a number v: every sprite gets max alpha and alpha v and its mesh rebuilt; every label gets them
    /// without a rebuild (shown at its next regeneration). Empty slots are skipped. Throws std::invalid_argument for
    /// a text that is not a number.
    void SetAlpha(const std::string& arguments);

private:
    void ApplyAlpha(float value);
};

/// Zeroes the alpha of queued objects on its next fixed step.
class CObjectFadeManager : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> m_ObjectsToFade;
    /// Number queued.
    int m_ObjectCount = 0;
    /// Scratch: the graphics of the object being processed.
    platform::Ref<CSprite> quad;
    platform::Ref<CBaseBitmapFont> font;

    /// Queues a present object.
    void AddObject(const platform::Ref<platform::GameObject>& object);
    /// While objects are queued: from the last to the first, its sprite, else its label, gets alpha 0 (max alpha 1)
    /// and is regenerated and refreshed; then the queue is emptied.
    void FixedUpdate() override;
};

/// Data only: nothing reads it.
class CFadeViaVariable : public platform::Behaviour {
public:
    platform::Ref<CSprite> m_Quad;
    float m_Alpha = 1;
};

} // namespace marlint::UI::Modifiers

/// Registers the faders and the small alpha components: "marlint.UI.Modifiers.CFadeGraphicsArray", "CSetMaxAlpha",
/// "CObjectFadeManager" and "CFadeViaVariable" of the same namespace.
void RegisterFadeTypes(platform::TypeRegistry& registry);
