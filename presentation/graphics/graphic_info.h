#pragma once
// CGraphicInfo: an image file's trim record (a plain class).
//
// Declared so far with what the application shell's texture load names; the texture and the trim values complete
// it.

#include "platform/reflection.h"

#include <string>

class CGraphicInfo {
public:
    /// The file name without its folders.
    std::string m_Filename;
    /// The file's full path, read as "file://" + this.
    std::string m_FullFilename;
    /// Set once the file's texture has been read.
    bool m_IsLoaded = false;
};

/// "CGraphicInfo".
void RegisterGraphicInfoTypes(platform::TypeRegistry& registry);
