#include "foundation/logging/logging.h"

#include "platform/gui.h"

#include "foundation/app/game.h"
#include "platform/culture.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "platform/value.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Inside Logging the name Game is the category; the shell is ::Game.

Logging::Logging() : m_Self(std::make_shared<Logging*>(this)) {
    InitialiseType();
    m_pInstance = std::weak_ptr<Logging*>(m_Self);

    // The rows are rebuilt by each Logging, so a second shell (a reloaded scene) does not add a second set.
    std::vector<LogLine>& rows = m_pLogs.get();
    rows.clear();
    const ::Game* game = ::Game::Instance();
    if (!game || !game->m_LogSettings.m_OnScreen) return;

    const ::Game::CLoggingData& settings = game->m_LogSettings;
    const float screenDiv = m_ScreenDiv.get();
    const float rowStep = static_cast<float>(settings.m_GenericFontSize + settings.m_VerticalPadding);
    for (int i = 0; static_cast<float>(i) < screenDiv; ++i)
        rows.push_back(LogLine{platform::Rect(0, static_cast<float>(i) * rowStep, kRowWidth,
                                              static_cast<float>(settings.m_GenericFontSize))});
    CTextStyle& style = m_pStyle.get();
    style.m_FontSize = settings.m_GenericFontSize;
    style.m_TextColour = settings.m_Colour;
}

Logging* Logging::Instance() {
    std::shared_ptr<Logging*> self = m_pInstance.get().lock();
    return self ? *self : nullptr;
}

bool Logging::isLogAllowed(_LogType type) {
    const ::Game* game = ::Game::Instance();
    if (!game) return false;
    const int value = static_cast<int>(type);
    if (value < General || value > Editor) return false;
    // The mask is a combination of bits, not one of the named values: read its bits without loading it as a
    // _LogType, whose values only reach 31.
    std::underlying_type_t<_LogType> bits = 0;
    std::memcpy(&bits, &game->m_LogSettings.m_LogTypes, sizeof bits);
    const auto mask = static_cast<std::uint32_t>(bits);
    return (mask >> (value % 32)) & 1u;
}

void Logging::Message(std::string_view message, const platform::Object* /*object*/, _LogType /*type*/) {
    InitialiseType();
    std::deque<std::string>& lines = m_LogText.get();
    lines.emplace_back(message);
    if (static_cast<float>(lines.size()) > m_ScreenDiv.get() && !m_Locked.get()) m_TextOffset.get() += 1;
    TrimLogText();
}

void Logging::TrimLogText() {
    std::deque<std::string>& lines = m_LogText.get();
    if (lines.size() <= kMaxLogLines) return;
    const auto removed = static_cast<int>(lines.size() - kMaxLogLines);
    lines.erase(lines.begin(), lines.begin() + removed);
    // The same lines stay in view; an offset into the dropped lines shows the oldest kept one. An offset of -1
    // (End on an empty panel) stays as it is.
    int& offset = m_TextOffset.get();
    offset = std::max(offset - removed, std::min(offset, 0));
}

void Logging::Render() {
    CPanelKeys keys;
    keys.m_Home = KeyHeld(platform::KeyCode::Home);
    keys.m_PageUp = KeyHeld(platform::KeyCode::PageUp);
    keys.m_PageDown = KeyHeld(platform::KeyCode::PageDown);
    keys.m_F1 = KeyHeld(platform::KeyCode::F1);
    keys.m_End = KeyHeld(platform::KeyCode::End);
    HandleKeys(keys, platform::Time::deltaTime());

    const ::Game* game = ::Game::Instance();
    if (!game || !game->m_LogSettings.m_OnScreen) return;
    const std::vector<LogLine>& rows = m_pLogs.get();
    for (size_t k = 0; k < rows.size(); ++k)
        if (const std::string* line = LineForRow(static_cast<int>(k)))
            DrawPanelLabel(rows[k].m_Rect, *line, m_pStyle.get());
}

void Logging::HandleKeys(const CPanelKeys& keys, float deltaSeconds) {
    InitialiseType();
    const int lineCount = static_cast<int>(m_LogText.get().size());
    int& offset = m_TextOffset.get();

    m_ClickTimer -= deltaSeconds;
    if (m_ClickTimer <= 0 && keys.m_Home) {
        m_Locked = !m_Locked.get();
        m_ClickTimer = kKeyRepeatSeconds;
    }
    if (keys.m_PageUp) offset = std::max(offset - 1, 0);
    if (keys.m_PageDown) offset = std::min(offset + 1, lineCount);
    if (keys.m_F1 && m_ClickTimer <= 0) {
        if (::Game* game = ::Game::Instance()) game->m_LogSettings.m_OnScreen = !game->m_LogSettings.m_OnScreen;
        m_ClickTimer = kKeyRepeatSeconds;
    }
    if (keys.m_End) offset = lineCount - 1;
}

const std::string* Logging::LineForRow(int row) {
    const std::vector<LogLine>& rows = m_pLogs.get();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
    const std::deque<std::string>& lines = m_LogText.get();
    const std::int64_t index = static_cast<std::int64_t>(row) + m_TextOffset.get();
    if (index < 0 || index >= static_cast<std::int64_t>(lines.size())) return nullptr;
    return &lines[static_cast<size_t>(index)];
}

bool Logging::KeyHeld(platform::KeyCode key) {
    // A world without an engine has no input: no key is held.
    const platform::World* world = platform::World::TryCurrent();
    if (!world || !world->engine()) return false;
    return platform::Input::GetKey(key);
}

int Logging::ScreenHeight() {
    // A world without an engine has no screen; the runner's default screen is 1080 x 1920.
    const platform::World* world = platform::World::TryCurrent();
    if (!world || !world->engine()) return kDefaultScreenHeight;
    return platform::Screen::height();
}

void Logging::InitialiseType() {
    if (m_TypeInitialised.get()) return;
    m_TypeInitialised = true;
    m_ScreenDiv = static_cast<float>(ScreenHeight()) / 20.0f;
}

void Logging::DrawPanelLabel(const platform::Rect& rect, const std::string& text, const CTextStyle& style) {
    platform::GUIStyle gui;
    gui.fontSize = style.m_FontSize;
    gui.normal.textColor = style.m_TextColour;
    platform::GUI::Label(rect, text, gui);
}

namespace Util {

void Log(const void* /*sender*/, std::string_view text, const platform::Object* context, Logging::_LogType type) {
    const ::Game* game = ::Game::Instance();
    if (!game || !game->m_LogSettings.m_Enabled || !Logging::isLogAllowed(type)) return;

    const std::string tag = std::string("[ ") + platform::EnumValueName(type) + " ] ";
    std::string line = tag;
    line += text;

    std::string console;
    if (type == Logging::Error || platform::ContainsIgnoreCase(line, "ERROR"))
        console = "<color=red>" + tag + line + "</color>";
    else if (type == Logging::Warning)
        console = "<color=yellow>" + tag + line + "</color>";
    else
        console = tag + line;
    platform::Debug::Log(console, context);

    if (game->m_LogSettings.m_OnScreen) Logging::Message(line, context, type);
}

} // namespace Util

// --- registration ---------------------------------------------------------------------------------------------------

// Logging itself is a plain object made by Game; its records are what other types and scenes hold.
void RegisterLoggingTypes(platform::TypeRegistry& reg) {
    reg.record<Logging::LogLine>("Logging.LogLine").field("m_Rect", &Logging::LogLine::m_Rect);
    reg.record<Logging::CTextStyle>("Logging.CTextStyle")
        .field("m_FontSize", &Logging::CTextStyle::m_FontSize)
        .field("m_TextColour", &Logging::CTextStyle::m_TextColour);
}
