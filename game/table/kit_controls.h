#pragma once
// The pinball controls of the table kit and a pooled-effect helper:
// - CPowerButton: the spring; charged while its key or its button is held, launches the ball with the charge on the
//   first frame that neither holds it;
// - CFlipperButton: the record of an on-screen flipper button;
// - CPoolItemChecker: hides a pooled effect container once all of its parts are hidden.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <string>
#include <vector>

namespace marlint::UI {
class CSprite;
}

class CPowerButton : public platform::Behaviour {
public:
    /// No code reads it.
    bool m_IsEnabled = true;
    /// Run-time: the spring is being charged.
    bool m_IsPressing = false;
    /// Shows the charge: image 0 at rest, images 1 to 5 as the charge passes 16, 32, 48, 64 and 80.
    platform::Ref<marlint::UI::CSprite> m_ArrowLozenge;
    /// No code reads it.
    platform::Ref<platform::GameObject> m_AnimOnObject;
    /// Charge units per second.
    float m_PressTimerSpeed = 1;
    /// Atlas image names; entries 0 to 5 are used.
    std::vector<std::string> m_ResourceFiles;
    /// Run once on every release (the end of the first frame in which nothing held the spring while charging).
    std::vector<ComponentMessenger::MessageData> m_OnReleaseMessages;
    /// Run-time: the last charge band whose image was shown.
    int m_OffsetId = 0;
    /// Run-time: the charge, 0 to 100.
    float m_InternalTimer = 0;

    void OnEnable() override;
    void FixedUpdate() override;
    /// The release, after every frame's handlers: when charging and nothing pressed the spring in this frame
    /// (neither its key nor its button), launches with the charge, resets the charge and the arrow and runs
    /// m_OnReleaseMessages.
    void LateUpdate() override;

    /// Holds the spring for this frame (its key, or its button on every frame it is touched); starts charging from 0
    /// unless already charging.
    void StartPressing();

private:
    /// StartPressing ran since the last end of frame.
    bool m_PressedThisFrame = false;

    /// The arrow sprite takes image `index` of m_ResourceFiles.
    void ShowImage(int index);
};

class CFlipperButton : public platform::Behaviour {
public:
    /// No code reads it.
    bool m_IsEnabled = true;
    /// The button's object carrying a CTransformAnimate.
    platform::Ref<platform::GameObject> m_AnimOnObject;
};

class CPoolItemChecker : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::GameObject>> m_Objects;
    /// Run-time: none of the first m_ObjectCount objects is active in the hierarchy.
    bool m_AllHidden = false;
    /// Run-time: the list's length when enabled.
    int m_ObjectCount = 0;

    void OnEnable() override;
    void FixedUpdate() override;
};

/// Registers "CPowerButton", "CFlipperButton" and "CPoolItemChecker".
void RegisterKitControlTypes(platform::TypeRegistry& registry);
