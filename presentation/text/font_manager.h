#pragma once
// CFontManager: the font registry that bitmap-font labels look fonts up in.
//
// Declared so far with what the asset registry's start-up chain calls: the instance, the reload with the
// regeneration of every label (ScanAndBuild), and the regeneration alone (RefreshGameObjects). The font entries,
// their libraries and the labels complete it.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <string>

namespace marlint::UI::Font {

class CFontManager : public platform::Behaviour {
public:
    /// The manager of the current world: set when it starts, never cleared.
    static inline platform::WorldStatic<platform::Ref<CFontManager>> Instance;

    /// Registers the instance.
    void Start() override;

    /// Reloads the font libraries, then regenerates every label; `arguments` is not used. The reload needs the font
    /// libraries, which are not built yet: until then it is said once per world in the debug log and nothing is
    /// reloaded.
    void ScanAndBuild(const std::string& arguments);
    /// Regenerates every label. Labels are not built yet: until then it is said once per world in the debug log and
    /// nothing changes.
    void RefreshGameObjects();
};

} // namespace marlint::UI::Font

/// "marlint.UI.Font.CFontManager".
void RegisterFontManagerTypes(platform::TypeRegistry& registry);
