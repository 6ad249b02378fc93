#pragma once
// CIconResize: designer data of an icon tool: the icon sizes and the source texture.

#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/render.h"

#include <memory>
#include <vector>

class CIconResize : public platform::Behaviour {
public:
    /// The four icon sizes, pixels.
    std::vector<int> ICONSIZES{192, 144, 96, 72};
    std::shared_ptr<platform::Texture2D> m_IconTexture;

    /// Whether the original icon, "/../gfx/icons/1024x1024_original.png" below the data folder, exists; nothing
    /// else is done.
    bool Process();
};

/// Registers "CIconResize".
void RegisterIconResizeTypes(platform::TypeRegistry& registry);
