/*
 * Turns a click on a sprite into messages and sound, according to the button's type. Click passes
 * the gates, the debounce and the rules in that order, then runs the press or release list and
 * starts the debounce, which FixedUpdate counts down. The clicked sprite, the drag start and the
 * double-click progress live in the game's click settings, shared by the buttons, so one button's
 * press affects how the next is read. The released flag on the touch controller is cleared once a
 * click has been taken.
 */
#include "presentation/graphics/quad_button.h"

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "presentation/audio/audio_library.h"
#include "presentation/graphics/sprite.h"

#include <cstring>
#include <vector>

namespace marlint::UI {

namespace {

/// Touch slot 0 of the touch input, or nullptr without one.
CGame_Controller::CTouch* SlotZero(CGame_Controller* controller) {
    // The empty check must come first, since front() on an empty vector is undefined.
    if (!controller || controller->m_BaseTouch.empty()) return nullptr;
    return &controller->m_BaseTouch.front();
}

/// Runs a click list; a list never filled has nothing to run.
void RunList(CSparseList<ComponentMessenger::MessageData>& list, platform::Component* sender) {
    if (std::vector<ComponentMessenger::MessageData>* messages = list.find()) Util::ProcessMessages(*messages, sender);
}

} // namespace

std::string CQuadButton::AudioCommand() const {
    const CAudioSettings& audio = m_AudioSettings.view();
    // Commas separate the fields of the command, so neither the sound name nor the volume text may
    // contain one.
    return audio.m_Audio + ",0,1," + platform::FormatFloat(audio.m_Volume);
}

void CQuadButton::PlayAudioCommand(const std::string& command) {
    if (marlint::Audio::CAudioLibrary* library = marlint::Audio::CAudioLibrary::Get()) {
        library->Play(command);
        return;
    }
    // No library in the scene: the press stays silent; the command is kept and said once per world.
    m_PlayedAudioCommands.get().push_back(command);
    platform::LogOnce("CQuadButton.PlayAudioCommand: no audio library",
                      "[ CQuadButton.PlayAudioCommand: no audio library in the scene; \"" + command +
                          "\" and later commands are not played ]");
}

void CQuadButton::PlayPressSound() const {
    if (!m_AudioSettings.view().m_Audio.empty()) PlayAudioCommand(AudioCommand());
}

// Stores the press in the game's shared click settings, where the DoubleClick branch of Click
// later looks for m_OnClickedSprite. Without a touch slot the drag starts at (0, 0).
void CQuadButton::RecordPress(CSprite& sprite) {
    Game::CClickSetings& click = Game::m_Instance.get()->m_ClickSettings;
    const CGame_Controller::CTouch* slot = SlotZero(CGame_Controller::Instance());
    click.m_StartDragPoint = slot ? slot->m_vPosition : platform::Vector2(0, 0);
    const platform::Vector3 position = sprite.transform().position();
    click.setOriginalDragSpritePosition(platform::Vector2(position.x, position.y));
    click.m_OnClickedSprite = platform::Ref<CSprite>(&sprite);
}

bool CQuadButton::Click(bool /*doubleClicked*/) {
    Game& game = *Game::m_Instance.get();
    Game::CClickSetings& click = game.m_ClickSettings;
    CGame_Controller* controller = CGame_Controller::Instance();
    const CGame_Controller::CTouch* slot = SlotZero(controller);
    // This reads the slot's previous state, while touchReleased below reads the controller's own
    // flag; the gate depends on the first, the choice between press and release list on the
    // second.
    const bool releasing = slot && slot->m_PrevState == CGame_Controller::_STATE::Released;

    // Gate: a release is never refused.
    if (!releasing && (!m_ClickEnabled || m_DisableClickTimer > 0 || click.m_DisableClickTimer > 0)) return false;

    // Debounce.
    if (m_ButtonType != _ButtonType::DoubleClick && m_ButtonType != _ButtonType::Continuous && m_InternalClickTime > 0)
        return false;

    // m_Quad must be set from here on; a click refused above never touches it.
    CSprite& sprite = *m_Quad;
    platform::GameObject& spriteObject = sprite.gameObject();

    // Rules: read again at each turn, since a rule receiver may change the list.
    for (std::size_t i = 0; i < m_Rules.size(); ++i) {
        ComponentMessenger::MessageData& rule = m_Rules[i];
        if (!rule.m_Script || !rule.m_Enabled) continue;
        // The sender is filled in before the check, so that the rule is judged with this sprite as
        // its origin.
        rule.m_SendingObject = platform::Ref<platform::GameObject>(&spriteObject);
        // A refusal leaves early: no debounce starts and the controller's released flag stays as
        // it was.
        if (!Util::CheckIfWeCanPassRules(rule)) return false;
    }

    // A lambda, so that the flag is read when the case runs, after the rules, and not on entry.
    const auto touchReleased = [controller] { return controller && controller->m_Released; };
    platform::Component* sender = &sprite;

    switch (m_ButtonType) {
    case _ButtonType::Single:
    case _ButtonType::RemoteClickOnly:
    case _ButtonType::Swipe:
    case _ButtonType::Continuous: {
        // With a blocker pressed neither list runs, yet the click still counts as taken and
        // reaches the common end below.
        if (game.m_UIBlockerPressed) break;
        // A release runs its own list only: nothing is recorded and no sound plays.
        if (touchReleased()) {
            RunList(m_OnRelease, sender);
            break;
        }
        RecordPress(sprite);
        RunList(m_OnClick, sender);
        // The game-wide messages come after the button's own list, and both find the press already
        // recorded.
        Util::ProcessMessages(click.m_OnClickedSpriteMessages, sender);
        // A press on these two types ends here, with no press sound and no debounce, so the next
        // call can be taken at once.
        if (m_ButtonType == _ButtonType::Swipe || m_ButtonType == _ButtonType::Continuous) {
            m_InternalClickTime = 0;
            if (controller) controller->m_Released = false;
            return true;
        }
        PlayPressSound();
        break;
    }
    case _ButtonType::DoubleClick: {
        // An expired timer or a missing clicked sprite makes this a first click: it is recorded
        // and sounded, but m_OnClick does not run yet.
        if (click.m_InternalDoubleClickTimer <= 0 || !click.m_OnClickedSprite) {
            // The first click.
            RecordPress(sprite);
            Util::ProcessMessages(click.m_OnClickedSpriteMessages, static_cast<platform::Component*>(nullptr));
            PlayPressSound();
        } else if (!click.m_SameClickObject) {
            PlayPressSound();
            RunList(m_OnClick, sender);
            // Forgetting the clicked sprite makes the following click a first one again.
            click.m_OnClickedSprite.reset();
        } else if (click.m_OnReleasedSprite.get() == &sprite) {
            if (releasing) {
                RunList(m_OnRelease, sender);
                click.m_InternalDoubleClickTimer = 0;
                click.m_InternalDragTimer = 0;
                // Set again after the release list, whose receivers may have changed it, so the
                // drag messages find this sprite there. The references are cleared only after
                // those messages.
                click.m_OnReleasedSprite = platform::Ref<CSprite>(&sprite);
                if (click.m_ObjectBeingDragged)
                    Util::ProcessMessages(click.m_OnDragReleaseMessages, static_cast<platform::Component*>(nullptr));
                PlayPressSound();
                click.m_OnClickedSprite.reset();
                click.m_OnReleasedSprite.reset();
                click.m_ObjectBeingDragged.reset();
            } else {
                RunList(m_OnClick, sender);
                PlayPressSound();
            }
        } else if (!click.m_OnReleasedSprite) {
            // This pass only marks the sprite; a later click that finds the mark takes the branch
            // above and runs a list.
            click.m_OnReleasedSprite = platform::Ref<CSprite>(&sprite);
        }
        break;
    }
    // These types run no list, but the gates, rules and debounce still apply and the click is
    // reported as taken.
    case _ButtonType::None:
    case _ButtonType::UIBlocker:
    case _ButtonType::External:
        break;
    }

    // Continuous gets here only after a blocker or a release, and even then keeps no debounce.
    m_InternalClickTime = m_ButtonType == _ButtonType::Continuous ? 0.0f : m_MaxClickTime;
    if (controller) controller->m_Released = false;
    return true;
}

// Skips the gates, rules, debounce and sound, and records no press.
void CQuadButton::ForceClickMessages() {
    if (m_ButtonType == _ButtonType::None || m_ButtonType == _ButtonType::UIBlocker) return;
    RunList(m_OnClick, nullptr);
}

void CQuadButton::FixedUpdate(float time) {
    if (m_InternalClickTime <= 0) return;
    // With 0.25 seconds to run and steps of 0.02, twelve steps leave about 0.01 and the thirteenth
    // goes below zero and is set to 0.
    m_InternalClickTime -= time;
    if (m_InternalClickTime < 0) m_InternalClickTime = 0;
}

} // namespace marlint::UI

void RegisterQuadButtonTypes(platform::TypeRegistry& reg) {
    using marlint::UI::CQuadButton;
    reg.record<CQuadButton::CAudioSettings>("marlint.UI.CQuadButton.CAudioSettings")
        .field("m_Audio", &CQuadButton::CAudioSettings::m_Audio)
        .field("m_Volume", &CQuadButton::CAudioSettings::m_Volume);
    reg.record<CQuadButton>("marlint.UI.CQuadButton")
        .field("m_ButtonType", &CQuadButton::m_ButtonType)
        .field("m_CameraClickScale", &CQuadButton::m_CameraClickScale)
        .property<CQuadButton::CAudioSettings>(
            "m_AudioSettings", [](const CQuadButton& b) { return b.m_AudioSettings.view(); },
            [](CQuadButton& b, CQuadButton::CAudioSettings value) {
                // Default settings are not written to a button that has no settings record, so
                // loading them does not create one. The volume is compared bit by bit.
                const CQuadButton::CAudioSettings fresh;
                if (b.m_AudioSettings.made() || value.m_Audio != fresh.m_Audio ||
                    std::memcmp(&value.m_Volume, &fresh.m_Volume, sizeof(float)) != 0)
                    b.m_AudioSettings.get() = std::move(value);
            })
        .field("m_RuleCount", &CQuadButton::m_RuleCount)
        .field("m_MaxClickTime", &CQuadButton::m_MaxClickTime)
        .field("m_Rules", &CQuadButton::m_Rules)
        .field("m_OnClick", &CQuadButton::m_OnClick)
        .field("m_OnRelease", &CQuadButton::m_OnRelease)
        .field("m_Quad", &CQuadButton::m_Quad)
        .field("m_DisableClickTimer", &CQuadButton::m_DisableClickTimer)
        .field("m_InternalClickTime", &CQuadButton::m_InternalClickTime)
        .field("m_ClickEnabled", &CQuadButton::m_ClickEnabled)
        .field("m_ClickOffset", &CQuadButton::m_ClickOffset);
}
