#pragma once
// CQuadButton: the button record every sprite carries; its type decides what a touch on the sprite means.
//
// The owning sprite hit-tests the touch slots and calls Click; click lists, check boxes and dialogs call Click
// directly too. A click checks the button's gates and rules, then runs its click list (a press) or its release list
// (a release) and plays the press sound.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"
#include "presentation/mesh/sparse_fields.h"

#include <boost/describe/enum.hpp>

#include <string>
#include <vector>

namespace marlint::UI {

class CSprite;

enum class _ButtonType {
    None = 0,
    Single = 1,
    RemoteClickOnly = 2,
    UIBlocker = 3,
    DoubleClick = 4,
    Swipe = 5,
    Continuous = 6,
    External = 7
};
BOOST_DESCRIBE_ENUM(_ButtonType, None, Single, RemoteClickOnly, UIBlocker, DoubleClick, Swipe, Continuous, External)

class CQuadButton {
public:
    class CAudioSettings {
    public:
        /// The audio library's sound name; empty plays nothing.
        std::string m_Audio;
        float m_Volume = 0.3f;
    };

    _ButtonType m_ButtonType = _ButtonType::None;
    /// Multiplies the touch position before the hit test.
    float m_CameraClickScale = 1;
    /// Made when a sound is set.
    CHeapRecord<CAudioSettings> m_AudioSettings;
    /// Not read.
    int m_RuleCount = 0;
    /// Seconds during which the button refuses a new click after one.
    float m_MaxClickTime = 0.25f;
    CSparseList<ComponentMessenger::MessageData> m_Rules;
    CSparseList<ComponentMessenger::MessageData> m_OnClick;
    CSparseList<ComponentMessenger::MessageData> m_OnRelease;
    /// The owning sprite, set by its generation.
    platform::Ref<CSprite> m_Quad;
    /// Seconds; while above 0 the button refuses everything but a release.
    float m_DisableClickTimer = 0;
    /// The running debounce time, seconds.
    float m_InternalClickTime = 0;
    /// False refuses everything but a release.
    bool m_ClickEnabled = true;
    /// Its world position times 100 is added to the touch position before the hit test.
    platform::Ref<platform::GameObject> m_ClickOffset;

    void setInternalClickTime(float seconds) noexcept { m_InternalClickTime = seconds; }

    /// Takes a click; true when it was taken. Presses are refused while the button is switched off or either
    /// click-disable timer runs (a release, touch slot 0 reading Released, never is), while the debounce runs (not
    /// for DoubleClick and Continuous), or when an enabled rule entry with a receiver refuses. `doubleClicked` is not
    /// read. Needs the application shell and the owning sprite (m_Quad); the touch input is optional (without it
    /// every click is a press at pixel zero).
    bool Click(bool doubleClicked);
    /// Runs m_OnClick with no sender, for every type but None and UIBlocker.
    void ForceClickMessages();
    /// Counts m_InternalClickTime down by `time`, stopping at 0.
    void FixedUpdate(float time);

    /// The press sound's audio command: name, loop off, autoplay on, volume ("tap,0,1,0.3").
    std::string AudioCommand() const;

    /// Press sounds go to the scene's audio library; without one, each command is recorded here instead, in order,
    /// per world (and said once per world in the debug log).
    static inline platform::WorldStatic<std::vector<std::string>> m_PlayedAudioCommands;
    static void PlayAudioCommand(const std::string& command);

private:
    /// The start point, the sprite's position and the clicked sprite of a press.
    void RecordPress(CSprite& sprite);
    /// Plays the press sound when the button has one.
    void PlayPressSound() const;
};

} // namespace marlint::UI

/// "marlint.UI.CQuadButton" and "marlint.UI.CQuadButton.CAudioSettings".
void RegisterQuadButtonTypes(platform::TypeRegistry& registry);
