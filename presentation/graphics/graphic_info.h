#pragma once
// CGraphicInfo: an image file's trim record (a plain class).
//
// The application shell's texture load fills it from an image file, then GetTrimValues measures the box of
// non-transparent pixels.

#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <memory>
#include <string>

class CGraphicInfo {
public:
    /// The file name without its folders.
    std::string m_Filename;
    /// The file's full path, read as "file://" + this.
    std::string m_FullFilename;
    bool m_Rotated = false;
    /// Set once the file's texture has been read.
    bool m_IsLoaded = false;
    /// The texture's width and height, pixels.
    platform::Vector2 m_OriginalSize{0, 0};
    /// Width and height of the box of non-transparent pixels.
    platform::Vector2 m_TrimmedSize{0, 0};
    /// That box as (left, bottom, right, top) pixel columns and rows, edges included.
    platform::Vector4 m_TrimBoundaries{0, 0, 0, 0};
    platform::Vector2 m_PositionOnSheet{0, 0};
    std::shared_ptr<platform::Texture2D> m_Texture;
    /// m_TrimmedSize.x times m_TrimmedSize.y, pixels.
    float m_TotalSize = 0;

    /// Fills the record from m_Texture: its size, not rotated, at (0, 0) on no sheet, the trimmed box found by the
    /// trim scan; the file name becomes what follows the last backslash of the full name (kept when there is
    /// none). Without a texture nothing changes.
    void GetTrimValues();
};

/// "CGraphicInfo".
void RegisterGraphicInfoTypes(platform::TypeRegistry& registry);
