/*
 * Keeps a fixed stack of chat lines and pushes messages up through it. The first fixed step that
 * finds the application shell builds the lines, and later steps show or hide them. AddChatMessage
 * only shifts player ids and texts between existing lines, so no line is made or destroyed per
 * message and visibility follows on a later fixed step. The player id doubles as the occupancy
 * mark: below 0 the line is empty. A message that arrives before the build is dropped with a
 * warning.
 */
#include "scores/chat.h"

#include "foundation/app/game.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "presentation/text/bitmap_font.h"

#include <algorithm>
#include <cmath>

namespace Net {

namespace {

/// Lines an overlay makes at most.
constexpr int kMaxLines = 1000;
/// Pixels: the tallest screen the overlay reads.
constexpr float kMaxScreenHeight = 1 << 20;

} // namespace

// BuildLines sets Idle itself, so new lines are first shown one step after they are made.
void CChat::FixedUpdate() {
    switch (m_State) {
    case _State::Initialising:
        BuildLines();
        break;
    case _State::Idle:
        ShowLines();
        break;
    case _State::SlideUp:
    case _State::FadeIn:
        break;
    }
}

void CChat::BuildLines() {
    const Game* game = Game::Instance();
    if (!game) {
        // The state stays Initialising on this path, so the build is tried again on the next step.
        platform::LogWarningOnce("CChat: no application shell",
                                 "[ CChat ] the chat overlay waits for the application shell's screen record", this);
        return;
    }
    // Pixels, kept within what an integer holds.
    const float pixelHeight = std::clamp(game->m_UIData.m_PixelHeight, 0.0f, kMaxScreenHeight);
    // std::clamp hands a NaN back unchanged, and converting NaN to an integer is undefined, so it
    // becomes 0 here.
    m_ScreenHeight = std::isnan(pixelHeight) ? 0 : static_cast<std::int32_t>(pixelHeight);
    m_TextLines.clear();
    // Set before the text height is checked: a bad height leaves an overlay without lines instead
    // of a new attempt on every step.
    m_State = _State::Idle;
    // Written as a negation so that NaN is refused along with 0 and negative heights.
    if (!(m_TextHeight > 0)) {
        platform::LogWarningOnce("CChat: no text height",
                                 "[ CChat ] m_TextHeight must be above 0: the chat overlay makes no lines", this);
        m_LineCount = 0;
        return;
    }
    // One line more than the whole lines that fit: a height of 768 with 32 per line gives 24 + 1 =
    // 25, and a height of 0 still gives 1. The count stays a float until it has been capped,
    // because a tiny m_TextHeight can give a value no integer holds.
    const float lines = std::trunc(static_cast<float>(m_ScreenHeight) / m_TextHeight) + 1;
    m_LineCount = lines > kMaxLines ? kMaxLines : static_cast<std::int32_t>(lines);
    if (lines > kMaxLines)
        platform::LogWarningOnce("CChat: too many lines",
                                 "[ CChat ] the chat overlay makes at most " + std::to_string(kMaxLines) + " lines",
                                 this);
    for (std::int32_t i = 0; i < m_LineCount; ++i) {
        CTextLine line;
        if (platform::GameObject* prefab = m_TextLinePrefab.get()) {
            platform::GameObject* object =
                platform::Instantiate(*prefab, platform::Vector3(0, 0, 0), platform::Quaternion::identity(), nullptr);
            if (platform::GameObject* parent = m_Parent.get())
                object->transform().SetParent(&parent->transform(), true);
            object->SetActive(false);
            line.m_Object = object;
            if (marlint::UI::CBaseBitmapFont* label = object->GetComponent<marlint::UI::CBaseBitmapFont>()) {
                line.m_Text = label;
                label->m_Offset = platform::Vector3(0, m_TextHeight * static_cast<float>(i) + m_StartOffset, 0);
            }
        }
        m_TextLines.push_back(std::move(line));
    }
}

void CChat::ShowLines() {
    m_MaxVisibleLines = 0;
    const int limit = static_cast<int>(static_cast<float>(m_ScreenHeight) * 0.5f - m_EndOffset);
    for (CTextLine& line : m_TextLines) {
        platform::GameObject* object = line.m_Object.get();
        if (line.m_PlayerId < 0) {
            if (object && object->activeSelf()) object->SetActive(false);
            continue;
        }
        const marlint::UI::CBaseBitmapFont* label = line.m_Text.get();
        if (!label) {
            platform::LogWarningOnce("CChat: line without a label",
                                     "[ CChat ] a chat line without a label keeps no text", this);
            continue;
        }
        // A line at or above the limit is neither counted nor switched; it was built inactive and
        // this method leaves it so.
        if (label->m_Offset.y < static_cast<float>(limit)) {
            ++m_MaxVisibleLines;
            if (object && !object->activeSelf()) object->SetActive(true);
        }
    }
}

void CChat::AddChatMessage(const CPlayers::CPlayerPrefab& /*_player*/, const std::string& _message) {
    if (m_TextLines.empty()) {
        platform::LogWarningOnce("CChat: no lines", "[ CChat ] a chat message arrived before the lines were made",
                                 this);
        return;
    }
    for (std::size_t i = m_TextLines.size() - 1; i >= 1; --i) {
        CTextLine& line = m_TextLines[i];
        const CTextLine& below = m_TextLines[i - 1];
        line.m_PlayerId = below.m_PlayerId;
        marlint::UI::CBaseBitmapFont* label = line.m_Text.get();
        const marlint::UI::CBaseBitmapFont* belowLabel = below.m_Text.get();
        if (label && belowLabel) label->SetText(belowLabel->DefaultText());
    }
    CTextLine& first = m_TextLines.front();
    // Any id of 0 or more marks the line as filled, which is what makes ShowLines consider it.
    first.m_PlayerId = 0;
    if (marlint::UI::CBaseBitmapFont* label = first.m_Text.get())
        label->SetText(_message);
    else
        platform::LogWarningOnce("CChat: line without a label", "[ CChat ] a chat line without a label keeps no text",
                                 this);
}

void CChat::AddChatMessage(const std::string& _message) {
    AddChatMessage(CPlayers::CPlayerPrefab{}, _message);
}

} // namespace Net

void RegisterChatTypes(platform::TypeRegistry& reg) {
    using C = Net::CChat;
    reg.record<C::CChatMessage>("Net.CChat.CChatMessage")
        .field("m_PlayerId", &C::CChatMessage::m_PlayerId)
        .field("m_Messages", &C::CChatMessage::m_Messages);
    reg.record<C::CTextLine>("Net.CChat.CTextLine")
        .field("m_PlayerId", &C::CTextLine::m_PlayerId)
        .field("m_Object", &C::CTextLine::m_Object)
        .field("m_Text", &C::CTextLine::m_Text);
    // The cast on AddChatMessage picks the text-only overload; the bare name would be ambiguous.
    reg.type<C>("Net.CChat")
        .field("m_State", &C::m_State)
        .field("m_Direction", &C::m_Direction)
        .field("m_StartOffset", &C::m_StartOffset)
        .field("m_EndOffset", &C::m_EndOffset)
        .field("m_TextHeight", &C::m_TextHeight)
        .field("m_TextLinePrefab", &C::m_TextLinePrefab)
        .field("m_Parent", &C::m_Parent)
        .field("m_PlayerColours", &C::m_PlayerColours)
        .field("m_MessageList", &C::m_MessageList)
        .field("m_TextLines", &C::m_TextLines)
        .field("m_LineCount", &C::m_LineCount)
        .field("m_ScreenHeight", &C::m_ScreenHeight)
        .field("m_MaxVisibleLines", &C::m_MaxVisibleLines)
        .method<static_cast<void (C::*)(const std::string&)>(&C::AddChatMessage)>("AddChatMessage");
}
