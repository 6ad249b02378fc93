#pragma once
// CSprite: the framework's image component. One atlas image drawn on a quad, or on nine quads as a nine-slice frame,
// placed by its anchor, sized from the atlas, the designer's additions or the screen margins, and carrying a button
// record that turns touches on it into clicks.
//
// A sprite regenerates itself on its first fixed step after it starts or is enabled; the atlas manager and the asset
// registry regenerate every sprite after a reload; other components change its image with UpdateResource.
//
// Units: sizes are atlas pixels (the mesh builder's local units); margins are screen pixels of the shell's
// calculated screen.

#include "foundation/util/enums.h"
#include "platform/device.h"
#include "platform/math.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "presentation/graphics/node_bases.h"
#include "presentation/graphics/quad_button.h"
#include "presentation/mesh/sparse_fields.h"

#include <memory>
#include <string>
#include <vector>

namespace marlint::UI {

/// Image and size settings of a sprite.
class CSpriteMisc {
public:
    enums::_DIRECTION m_Axis = enums::_DIRECTION::Billboard;
    /// Above 0 makes a nine-slice with corners of this many atlas pixels.
    float m_SliceCornerSize = 0;
    /// The atlas refresh skips the sprite.
    bool m_IsQuadUnique = false;
    /// The size is m_AddToSize alone.
    bool m_SetAsActualSize = false;
    /// Added to the image's size, atlas pixels.
    platform::Vector2 m_AddToSize{0, 0};
    /// Laid out before the file name, registered after the texture.
    int m_SelectedTextureIndex = 0;
    /// The atlas image's file name.
    std::string m_Filename;
    /// The image's sheet texture, filled when the image is re-read.
    std::shared_ptr<platform::Texture2D> m_Texture;
    /// Screen margins (left, top, right, bottom), pixels; any non-zero one sizes and places the sprite.
    platform::Vector4 m_Margin{0, 0, 0, 0};
};

/// UV override and padding of a sprite.
class CSpriteUVSettings {
public:
    /// UV rectangle (x, y, z, w) written over quad 0's UVs; zero = no override.
    platform::Vector4 m_Override{0, 0, 0, 0};
    /// Copied into the mesh builder's UV padding.
    platform::Vector4 m_Padding{0, 0, 0, 0};
    /// Not read.
    platform::Vector2 m_Offset{0, 0};
};

/// A per-language image.
class CLocalizeSpriteInfo {
public:
    bool m_Expanded = true;
    platform::SystemLanguage m_Language = platform::SystemLanguage::Unknown;
    /// The image file name for that language.
    std::string m_Resource;
};

class CSprite : public Sorvane::Components::CSpriteNode {
public:
    // --- fields, in declaration order ------------------------------------------------------------------------------
    CSpriteMisc m_Misc;
    CSpriteUVSettings m_UVSettings;
    CSparseList<CLocalizeSpriteInfo> m_LocalizeSpriteData;
    CQuadButton m_ButtonData;
    /// Editor fold-out flags.
    bool m_RulesExpanded = false;
    bool m_OnClickMessagesExpanded = false;
    bool m_OnReleaseMessagesExpanded = false;
    bool m_OnUpdateMessagesExpanded = false;
    bool m_ButtonDataBool = false;
    /// Latched click of the remote-only and external button types.
    bool m_Clicked = false;
    /// The frame time of the last fixed step, seconds.
    float m_DeltaTime = 0;
    /// Regenerations still to do on fixed steps.
    int m_FirstRun = 1;
    /// Working position.
    platform::Vector3 m_TempVector{0, 0, 0};

    // --- engine moments --------------------------------------------------------------------------------------------
    void Start() override;
    /// Presses are refused for 0.25 s and the sprite regenerates on its next fixed step; then the enable list runs.
    void OnEnable() override;
    /// While regenerations are due (and the anchor is not Parent): take the language image, regenerate and enable the renderer; then count
    /// the button's timers down by the shell's frame time. Needs the application shell (throws
    /// platform::MissingReference without it).
    void FixedUpdate() override;
    /// The fixed step at once.
    void ForceUpdate() override;
    void PreRun() override;

    // --- regeneration ----------------------------------------------------------------------------------------------
    /// Fetches the mesh components, sizes the quad, sets it up from the atlas image, puts the origin offset on every
    /// quad, builds the mesh, then re-applies the settings. `forceUpdate` and `stripColourData` are not read.
    void Generate(bool forceUpdate, bool updateUV, bool stripColourData) override;
    /// Re-reads the atlas image (with `checkForResource`), places the object by its anchor, resets its scale and
    /// applies the flip and the UV override (these need the application shell), then runs m_OnUpdateMessages.
    void UpdateObjectFromInspector(bool checkForResource) override;
    /// The builder's rendered size from the image, the additions, the scale and the margins. Nothing without a
    /// builder unless `force`.
    void UpdateSize(bool force);

    /// Message target: shows the image named `fileName`.
    void UpdateResource(const std::string& fileName);
    /// The same, then the image is re-read. `deleteObject` is not read.
    void UpdateResource(const std::string& fileName, bool deleteObject);
    /// Message target: alpha 0 for "alphaoff" (exact text), 1 for any other, then the mesh is recalculated.
    void Reset(const std::string& arguments);
    /// Degrees about z, set as the object's world rotation.
    void SetRotation(float degrees);
    /// Stores the scale and marks the builder dirty.
    void SetScale(float scale);
    /// Any of the four margins is non-zero.
    bool UsesMargin() const;
    /// When the UV override is set: stops the builder's atlas UV updates and writes it over quad 0's UVs.
    void UseUVOverrides();

    // --- clicks ----------------------------------------------------------------------------------------------------
    /// The UI-blocker claim: when the sprite's object is active and the touch input's converted position 0 lies on
    /// it, sets the shell's m_UIBlockerPressed and returns true. False without the touch input or a position.
    bool UIBlockCheck();
    /// Sent by name each frame by the application shell: ProcessClicks when the object is active in the hierarchy,
    /// or always for RemoteClickOnly.
    void ProcessGenericClicks(bool doubleClicked);
    /// The hit test: the first touch slot whose position lies on the sprite decides by the button type what the
    /// touch means (see CQuadButton). A Continuous button reads every held slot at that slot's own converted point,
    /// so it follows each finger. Nothing for None; a failure ends the scan silently. The argument is not read.
    void ProcessClicks(bool doubleClicked);
    /// Message targets: the button's Click, returning its answer.
    bool ForceClick(const std::string& arguments);
    bool ForceDoubleClick(const std::string& arguments);
    /// Message target: the button's click list with no sender, for every type but None and UIBlocker.
    void ForceClickMessages(const std::string& arguments);
    /// Message target: clears the latch m_Clicked.
    void ResetClick(const std::string& arguments);
    /// Message target: the button's m_DisableClickTimer = the text as a number of the fixed culture (seconds).
    void DisableClick(const std::string& seconds);

    /// Always true.
    bool IsIntialised() const noexcept { return true; }

private:
    /// The button's owner is this sprite also before its first generation.
    void OwnButton();
    /// The fixed step's body.
    void Step();
    /// With the localisation component: the image of the first language entry whose language name contains the
    /// current language's name becomes the file name.
    void ApplyLanguageImage();
    /// The quad's UVs from the override rectangle (x, y), (z, y), (z, -w), (x, -w).
    void WriteUVOverride();
};

} // namespace marlint::UI

/// "marlint.UI.CSprite" and its records.
void RegisterSpriteTypes(platform::TypeRegistry& registry);
