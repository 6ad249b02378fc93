#pragma once
// CGuidGenerator: makes random GUIDs in their 36-character text form.

#include "platform/object.h"
#include "platform/reflection.h"

#include <string>

class CGuidGenerator : public platform::Behaviour {
public:
    /// The GUID made last: 32 lower-case hexadecimal digits in groups 8-4-4-4-12 joined by '-'.
    std::string m_GUID;

    /// Makes a new random GUID (version 4) into m_GUID.
    void Generate();

    /// A new random GUID's text.
    static std::string NewGuid();
};

/// Registers "CGuidGenerator".
void RegisterGuidGeneratorTypes(platform::TypeRegistry& registry);
