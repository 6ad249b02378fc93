#pragma once
// Net.CChat: the chat overlay. On its first fixed step it makes one text line per m_TextHeight of the design
// screen's height from its line template, stacked upwards from m_StartOffset; a message enters at line 0 and pushes
// the older ones up a line. Lines holding a message below the top limit are shown, empty lines hidden.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "scores/players.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace marlint::UI {
class CBaseBitmapFont;
}

namespace Net {

class CChat : public platform::Behaviour {
public:
    enum class _State { Initialising = 0, SlideUp = 1, FadeIn = 2, Idle = 99 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Initialising, SlideUp, FadeIn, Idle)
    enum class _Direction { BottomUpwards = 0, TopDownwards = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_Direction, BottomUpwards, TopDownwards)

    /// Read by no operation.
    class CChatMessage {
    public:
        std::int16_t m_PlayerId = 0;
        std::string m_Messages;
    };

    /// One line of the overlay.
    class CTextLine {
    public:
        /// -1 for an empty line.
        std::int32_t m_PlayerId = -1;
        platform::Ref<platform::GameObject> m_Object;
        platform::Ref<marlint::UI::CBaseBitmapFont> m_Text;
    };

    // --- fields, in declaration order ------------------------------------------------------------------------------
    _State m_State = _State::Initialising;
    /// Read by no operation.
    _Direction m_Direction = _Direction::BottomUpwards;
    /// Local units: the y offset of line 0, and the distance kept from the top of the screen.
    float m_StartOffset = 0;
    float m_EndOffset = 0;
    /// Local units between two lines; 0 or less makes no lines (logged).
    float m_TextHeight = 32;
    /// The template of one line (with a label); none makes lines without objects.
    platform::Ref<platform::GameObject> m_TextLinePrefab;
    platform::Ref<platform::GameObject> m_Parent;
    /// Read by no operation.
    std::vector<platform::Color> m_PlayerColours;
    std::vector<CChatMessage> m_MessageList;
    std::vector<CTextLine> m_TextLines;
    std::int32_t m_LineCount = 20;
    /// Pixels: the design screen's height.
    std::int32_t m_ScreenHeight = 0;
    /// Lines shown at the last fixed step.
    std::int32_t m_MaxVisibleLines = 0;

    /// Initialising: builds the lines, then Idle. Idle: shows the message lines below the limit, hides empty ones.
    void FixedUpdate() override;

    /// Moves every line's player id and text up one line and puts the message on line 0 (player id 0). Lines
    /// without a label keep their text. `_player` is not read.
    void AddChatMessage(const CPlayers::CPlayerPrefab& _player, const std::string& _message);
    /// Message target: AddChatMessage with the text as the message.
    void AddChatMessage(const std::string& _message);

private:
    void BuildLines();
    void ShowLines();
};

} // namespace Net

/// "Net.CChat" and its records.
void RegisterChatTypes(platform::TypeRegistry& registry);
