#include "foundation/app/game.h"

Game::Game() = default;
Game::~Game() = default;

void Game::Start() {
    m_Instance = this;
    m_pLogging = std::make_unique<Logging>();
}

void RegisterGameTypes(platform::TypeRegistry& reg) {
    reg.record<Game::CLoggingData>("Game.CLoggingData")
        .field("m_Enabled", &Game::CLoggingData::m_Enabled)
        .field("m_OnScreen", &Game::CLoggingData::m_OnScreen)
        .field("m_Colour", &Game::CLoggingData::m_Colour)
        .field("m_EditorFontSize", &Game::CLoggingData::m_EditorFontSize)
        .field("m_GenericFontSize", &Game::CLoggingData::m_GenericFontSize)
        .field("m_VerticalPadding", &Game::CLoggingData::m_VerticalPadding)
        .field("m_LogTypes", &Game::CLoggingData::m_LogTypes);
    reg.type<Game>("Game").field("m_LogSettings", &Game::m_LogSettings).field("m_PassedRules", &Game::m_PassedRules);
}
