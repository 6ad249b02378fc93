#pragma once
// Game: the application shell, holding the application's global settings.

#include "foundation/logging/logging.h"
#include "platform/world.h"

#include <memory>

class Game : public platform::Behaviour {
public:
    /// Logging switches (designer-set).
    struct CLoggingData {
        /// Master switch.
        bool m_Enabled = true;
        /// Keep lines for the on-screen panel and draw it.
        bool m_OnScreen = true;
        /// Panel text colour; also the frame-time label's.
        platform::Color m_Colour{1, 1, 1, 1};
        int m_EditorFontSize = 10;
        /// Panel font size and row height, in pixels.
        int m_GenericFontSize = 16;
        /// Gap between panel rows, in pixels.
        int m_VerticalPadding = 5;
        /// Category mask: bit n allows category n. Nothing is logged until a scene sets bits.
        Logging::_LogType m_LogTypes = static_cast<Logging::_LogType>(0);
    };

    Game();
    ~Game() override;

    static inline platform::WorldStatic<platform::Ref<Game>> m_Instance;
    /// The registered shell, or nullptr.
    static Game* Instance() { return m_Instance.get().get(); }

    /// The logging object made by the start handler.
    std::unique_ptr<Logging> m_pLogging;
    Logging* Log() const { return m_pLogging.get(); }

    CLoggingData m_LogSettings;
    /// The answer of the last rule check.
    bool m_PassedRules = false;
    bool PassedRules() const { return m_PassedRules; }
    void setPassedRules(bool value) { m_PassedRules = value; }

    void Start() override;
};

void RegisterGameTypes(platform::TypeRegistry& registry);
