#include "foundation/logging/logging.h"
#include "platform/reflection.h"

// Logging itself is a plain object made by Game; its records are what other types and scenes hold.
void RegisterLoggingTypes(platform::TypeRegistry& reg) {
    reg.record<Logging::LogLine>("Logging.LogLine").field("m_Rect", &Logging::LogLine::m_Rect);
    reg.record<Logging::CTextStyle>("Logging.CTextStyle")
        .field("m_FontSize", &Logging::CTextStyle::m_FontSize)
        .field("m_TextColour", &Logging::CTextStyle::m_TextColour);
}
