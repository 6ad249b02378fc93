/*
 * Turns a sprite's settings into a sized and placed quad mesh, and touches on it into button
 * clicks. Step regenerates while m_FirstRun is above zero and otherwise just runs the click timers
 * down and clears the dirty mark. Generate passes one mesh builder through UpdateSize,
 * Util::BuildQuad, CalcQuadArrays and UpdateObjectFromInspector, in that order, because each works
 * on what the earlier ones left in it. ProcessClicks compares the controller's touch slots with
 * the sprite's area and hands a hit to m_ButtonData.
 */
#include "presentation/graphics/sprite.h"

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "foundation/util/units.h"
#include "foundation/util/util.h"
#include "platform/camera.h"
#include "platform/culture.h"
#include "platform/value.h"
#include "platform/world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/text/localization.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using platform::Vector2;
using platform::Vector3;

namespace marlint::UI {

namespace {
/// Seconds a sprite refuses presses after it is enabled.
constexpr float kEnableClickDelay = 0.25f;
/// Degrees within which the object's world angle counts as the graphic's rotation.
constexpr float kSameAngleDegrees = 0.01f;
} // namespace

void CSprite::Start() {
    // Set to 1 rather than counted up, so Start and OnEnable together ask for a single
    // regeneration.
    m_FirstRun = 1;
}

void CSprite::OnEnable() {
    m_ButtonData.m_DisableClickTimer = kEnableClickDelay;
    m_FirstRun = 1;
    CSpriteNode::OnEnable();
}

void CSprite::FixedUpdate() {
    Step();
}

void CSprite::ForceUpdate() {
    Step();
}

void CSprite::PreRun() {
    Step();
}

void CSprite::Step() {
    // With a Parent anchor the loop is skipped but m_FirstRun stays set, so the regeneration
    // remains due and happens once the anchor changes.
    while (m_FirstRun > 0 && m_Anchor != enums::_ORIGIN::Parent) {
        ApplyLanguageImage();
        if (Game* game = Game::Instance()) game->CheckOrientation();
        Generate(false, true, true);
        // Switched on after Generate, so a renderer that starts out disabled does not show before
        // its quads exist.
        if (platform::MeshRenderer* renderer = m_Components.m_Renderer.get()) renderer->setEnabled(true);
        --m_FirstRun;
    }
    const float dt = Game::m_Instance.get()->m_FrameTime;
    m_DeltaTime = dt;
    // Clamped at zero. From 0.25 with a frame time of 0.02 the timer reaches 0 on the 13th step.
    m_ButtonData.m_DisableClickTimer = std::max(0.0f, m_ButtonData.m_DisableClickTimer - dt);
    // Marks set by the regeneration above are cleared in this same step, while a mark set between
    // two steps lasts until the next one.
    if (UIQuadObject* quad = InternalQuadData(); quad && quad->m_Dirty) quad->setDirty(false);
    m_ButtonData.m_InternalClickTime = std::max(0.0f, m_ButtonData.m_InternalClickTime - dt);
}

// Takes the first entry whose enumerator name contains the current language as a case-sensitive
// substring, so the order of the entries matters. Without a match the file name stays as it was.
// It runs before Generate, which reads m_Filename.
void CSprite::ApplyLanguageImage() {
    const CLocalization* localization = CLocalization::Instance.get().get();
    if (!localization || m_LocalizeSpriteData.empty()) return;
    const std::string language = localization->GetCurrentLanguage();
    for (const CLocalizeSpriteInfo& entry : m_LocalizeSpriteData) {
        const char* name = platform::EnumValueName(entry.m_Language);
        if (name && std::string_view(name).find(language) != std::string_view::npos) {
            m_Misc.m_Filename = entry.m_Resource;
            return;
        }
    }
}

// --- regeneration ---------------------------------------------------------------------------------------------------

void CSprite::UpdateSize(bool force) {
    UIQuadObject* quad = InternalQuadData();
    if (!quad) {
        (void)force;
        return;
    }
    Game* game = Game::Instance();
    float k = 1;
    if (m_ScaleAsPercentage) {
        const CUIData& ui = Game::m_Instance.get()->m_UIData;
        // The height ratio scales both axes, which keeps the image's proportions. A designed
        // height of 1080 and a calculated height of 2160 give k = 2.
        k = ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
    }
    if (m_Misc.m_SetAsActualSize) {
        // Here m_AddToSize is the whole size and the image's own size plays no part: (200, 50)
        // with m_Scale 2 and k 1 gives (400, 100).
        quad->m_RenderedSize = m_Misc.m_AddToSize * m_Scale * k;
    } else if (!m_Misc.m_Filename.empty()) {
        // The size is that of the image the quad set-up will show: the builder's record holds the previous image
        // before the first set-up and after UpdateResource, so the atlas's record of the file is read then.
        std::shared_ptr<ostrik::CImageData> image = quad->m_AtlasData;
        if (!image || image->m_Filename != m_Misc.m_Filename)
            if (const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance())
                image = atlas->Get(m_Misc.m_Filename);
        const Vector2 base = image ? image->m_MetaData.m_TrimSize : quad->m_RenderedSize;
        // A trimmed image of (100, 50) with (20, 10) added, m_Scale 2 and k 1 gives (240, 120);
        // the added part is scaled along with the image.
        quad->m_RenderedSize = (base + m_Misc.m_AddToSize) * m_Scale * k;
    } else if (m_Misc.m_Texture) {
        const Vector2 size(static_cast<float>(m_Misc.m_Texture->width()),
                           static_cast<float>(m_Misc.m_Texture->height()));
        quad->m_RenderedSize = size + m_Misc.m_AddToSize * m_Scale * k;
    }
    if (m_UseCalculatedScale)
        quad->m_RenderedSize = quad->m_RenderedSize * Game::m_Instance.get()->m_UIData.m_CalculatedApect;

    // Margins come last because they replace the size worked out above, each axis on its own: an
    // axis whose two margins are zero keeps its size and local position.
    if (UsesMargin()) {
        const platform::Vector4& m = m_Misc.m_Margin; // left, top, right, bottom
        Vector3 local = transform().localPosition();
        if (m.x != 0 || m.z != 0) {
            if (game)
                quad->m_RenderedSize.x = kDesignPixelsPerWorldUnit * (game->m_UIData.m_CalcPixelWidth - m.x - m.z);
            // Unequal margins move the centre by half their difference. A calculated width of 1080
            // with left 100 and right 40 leaves 940 to fill and puts the centre at x = 30.
            local.x = (m.x - m.z) / 2;
        }
        if (m.y != 0 || m.w != 0) {
            if (game)
                quad->m_RenderedSize.y = kDesignPixelsPerWorldUnit * (game->m_UIData.m_CalcPixelHeight - m.y - m.w);
            // Bottom minus top, as y points up: top 60 and bottom 20 give -20, a shift downward.
            local.y = (m.w - m.y) / 2;
        }
        transform().setLocalPosition(local);
    }
    quad->setDirty(true);
}

// Rebuilds the quads at once, whatever m_FirstRun says. The unnamed arguments have no effect, and
// updateUV counts only together with m_UseAtlasUV. The mesh builder must exist, since it is
// dereferenced without a test.
void CSprite::Generate(bool /*forceUpdate*/, bool updateUV, bool /*stripColourData*/) {
    UIQuadObject& quad = *InternalQuadData();
    quad.m_GameObject = &gameObject();
    quad.GetComponents();
    UpdateSize(false);

    // The slice size is given before the quad set-up too, so that a nine-slice gets its nine quads on its first
    // generation.
    quad.m_SliceCornerSize = std::max(m_Misc.m_SliceCornerSize, 0.0f);
    // The renderer turns the mesh with the object's world matrix, so the quad itself carries only the graphic's own
    // rotation. The object's angle goes to the quad set-up (which takes it back out of the graphic's rotation) only
    // where that rotation is the object's own angle, as SetRotation leaves it; any other turn of the object or of a
    // parent is drawn once, by the matrix.
    const float worldAngle = transform().eulerAngles().z;
    // The angles are compared around the circle, so a world angle of 270 matches an m_Rotation of
    // -90.
    const bool rotationOnObject =
        m_Rotation != 0 && std::fabs(platform::Mathf::DeltaAngle(worldAngle, m_Rotation)) < kSameAngleDegrees;
    const float angle = rotationOnObject ? worldAngle : 0.0f;
    // The position passed is zero because the object's transform carries the placement, which
    // UpdateObjectFromInspector sets further down.
    if (Util::BuildQuad(*this, quad, m_Misc.m_Filename, m_GraphicDepth, Vector3(0, 0, 0), m_Origin, angle)) {
        quad.m_SliceCornerSize = std::max(m_Misc.m_SliceCornerSize, 0.0f);
        quad.m_ScaleAsPercetage = m_ScaleAsPercentage;
    }
    CalculateAnchorPosition();
    // Several quads without a slice size are not a nine-slice but, for example, the records of a
    // quad modifier, which bring their own UVs. Updating the UVs from the atlas is therefore left
    // out for them.
    if (quad.m_Quads.size() > 1 && quad.m_SliceCornerSize == 0) updateUV = false;
    quad.CalcQuadArrays(m_UseAtlasUV && updateUV, m_Misc.m_SliceCornerSize);
    // False skips the atlas lookup, as the quad set-up above was already given the file name.
    UpdateObjectFromInspector(false);
    m_ButtonData.m_Quad = this;
}

// Places, turns and flips the object from the sprite's settings, with m_Anchor choosing how the
// position is found. Without a game or a mesh builder all of that is skipped and only the update
// messages are processed.
void CSprite::UpdateObjectFromInspector(bool checkForResource) {
    Game* game = Game::Instance();
    UIQuadObject* quad = InternalQuadData();
    if (game && quad) {
        const CUIData& ui = game->m_UIData;
        if (checkForResource) {
            if (const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance()) {
                m_Misc.m_SelectedTextureIndex = atlas->GetImageIDFromFilename(m_Misc.m_Filename);
                // For a file the atlas does not know the index is negative, and the texture and
                // the quad stay as they were.
                if (m_Misc.m_SelectedTextureIndex >= 0) {
                    const auto image = atlas->GetImageDataFromID(m_Misc.m_SelectedTextureIndex);
                    m_Misc.m_Texture = image->m_SheetData ? image->m_SheetData->m_Texture : nullptr;
                    Util::UpdateQuadWithNewResource(*quad, m_Misc.m_Filename);
                }
            }
        }
        quad->m_AllowScreenPositionCalculation = false;

        // The sprite takes the first 3D camera's own orientation instead of turning toward the
        // camera's position, so such sprites stand parallel to the view. The orientation is the
        // one at the time of this call.
        if (m_Misc.m_Axis == enums::_DIRECTION::Billboard && m_Origin == enums::_ORIGIN::WorldSpace &&
            !game->m_3DCameraArray.empty()) {
            if (platform::Camera* camera = game->m_3DCameraArray.front().get())
                transform().setRotation(
                    platform::Quaternion::LookRotation(camera->transform().forward(), camera->transform().up()));
        }

        if (quad->m_GameObject) {
            Vector3 p(0, 0, 0);
            using O = enums::_ORIGIN;
            // A lambda, so that the 2D camera is read only by the branches that anchor to the
            // screen; Parent and WorldSpace anchors do not need one.
            const auto cameraPosition = [&] { return game->m_2DCameraArray.at(0).m_Camera->transform().position(); };
            if (m_Anchor == O::Parent || m_Anchor == O::WorldSpace) {
                // These anchors keep the object where it is and replace only z, with
                // m_GraphicDepth, unless m_IgnoreZOrder is set. Read and write use the same space,
                // local or world.
                p = m_UseLocalPosition ? transform().localPosition() : transform().position();
                if (!m_IgnoreZOrder) p.z = m_GraphicDepth;
                if (m_UseLocalPosition)
                    transform().setLocalPosition(p);
                else
                    transform().setPosition(p);
            } else if (m_Anchor == O::Inherited || m_Anchor == O::_3DSpace) {
                Vector3 offset = m_Offset;
                if (m_Anchor == O::_3DSpace && m_PositionAsPercentage) {
                    offset.x *= ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
                    offset.y *= ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
                }
                quad->CalcAnchorPosition(p, offset, cameraPosition());
                // The depth comes straight from the offset here, replacing whatever z
                // CalcAnchorPosition produced.
                if (m_Anchor == O::_3DSpace && !m_PositionAsPercentage) p.z = offset.z;
                if (m_PositionAsPercentage) {
                    p.x *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
                    p.y *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
                }
                transform().setLocalPosition(p);
            } else {
                Vector3 offset = m_Offset;
                if (m_PositionAsPercentage) {
                    // Scaled before the anchor is worked in, so the distance from the anchor grows
                    // with the screen and not the anchor point itself. An offset of 100 designed
                    // for a width of 1080 becomes 200 at a calculated width of 2160.
                    offset.x *= ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
                    offset.y *= ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
                }
                quad->CalcAnchorPosition(p, offset, cameraPosition());
                if (m_UseLocalPosition)
                    transform().setLocalPosition(p);
                else
                    transform().setPosition(p);
            }
            // Back to 1 on every axis before the flip below is applied, so an earlier flip
            // disappears once m_Flip no longer asks for it.
            if (!m_IgnoreScale) transform().setLocalScale(Vector3(1, 1, 1));
            quad->m_GameObject = &gameObject();
            // An override counts as unset when it is practically zero: the limit is on the squared
            // length, so 1e-10 means a length of 0.00001. WriteUVOverride writes four UVs, hence
            // the size test.
            if (m_UVSettings.m_Override.sqrMagnitude() > 1e-10f && !quad->m_Quads.empty() &&
                quad->m_Quads.front().m_SingleUVs.size() >= 4)
                WriteUVOverride();
            quad->m_UVPadding = m_UVSettings.m_Padding;
            quad->setDirty(true);
        }

        if (!m_IgnoreScale) {
            Vector3 scale = transform().localScale();
            // Assigned rather than multiplied, so repeated calls do not flip the sprite back and
            // forth. With m_IgnoreScale set, m_Flip has no effect here.
            if (m_Flip == enums::_Flip::X || m_Flip == enums::_Flip::XY) scale.x = -1;
            if (m_Flip == enums::_Flip::Y || m_Flip == enums::_Flip::XY) scale.y = -1;
            transform().setLocalScale(scale);
        }
    }
    // Processed last, so that receivers find the sprite already placed.
    if (std::vector<ComponentMessenger::MessageData>* messages = m_OnUpdateMessages.find())
        Util::ProcessMessages(*messages, static_cast<platform::Component*>(nullptr));
}

void CSprite::UpdateResource(const std::string& fileName) {
    // The name has to change before Generate, because UpdateSize compares it with the image record
    // and asks the atlas when the two differ.
    m_Misc.m_Filename = fileName;
    DeleteObject();
    Generate(false, true, true);
}

void CSprite::UpdateResource(const std::string& fileName, bool /*deleteObject*/) {
    UpdateResource(fileName);
    // The second pass, with the resource check on, also refreshes the atlas index and the texture,
    // which the one-argument form leaves alone.
    UpdateObjectFromInspector(true);
}

void CSprite::Reset(const std::string& arguments) {
    UIQuadObject* quad = InternalQuadData();
    if (!quad) return;
    // Only the exact text "alphaoff" hides the sprite; any other argument, an empty one included,
    // makes it fully opaque.
    m_ColourAndMaterial.m_Colour.a = arguments == "alphaoff" ? 0.0f : 1.0f;
    quad->RebuildMesh(false, true);
}

// Writes the angle to the field and to the object's world rotation together. Generate recognises
// this agreement and passes the angle on to the quad set-up, so the turn is not drawn twice. Turns
// about x and y are reset to zero.
void CSprite::SetRotation(float degrees) {
    m_Rotation = degrees;
    transform().setRotation(platform::Quaternion::Euler(0, 0, degrees));
}

void CSprite::SetScale(float scale) {
    // Only the factor is stored here; UpdateSize multiplies it into the rendered size when it next
    // runs.
    m_Scale = scale;
    if (UIQuadObject* quad = InternalQuadData()) quad->setDirty(true);
}

bool CSprite::UsesMargin() const {
    const platform::Vector4& m = m_Misc.m_Margin;
    return m.x != 0 || m.y != 0 || m.z != 0 || m.w != 0;
}

void CSprite::UseUVOverrides() {
    UIQuadObject* quad = InternalQuadData();
    if (!quad || m_UVSettings.m_Override.sqrMagnitude() <= 1e-10f) return;
    // Switched off even when the first quad has fewer than four UVs and nothing can be written
    // below.
    quad->m_UpdateUV = false;
    if (!quad->m_Quads.empty() && quad->m_Quads.front().m_SingleUVs.size() >= 4) WriteUVOverride();
}

// Writes the override as the four corners of the first quad, going round the rectangle. w is held
// negated: (0, 0, 0.5, -1) gives (0, 0), (0.5, 0), (0.5, 1) and (0, 1). Callers must have checked
// that there is a quad with at least four UVs.
void CSprite::WriteUVOverride() {
    const platform::Vector4& o = m_UVSettings.m_Override;
    auto& uvs = InternalQuadData()->m_Quads.front().m_SingleUVs;
    uvs[0] = Vector2(o.x, o.y);
    uvs[1] = Vector2(o.z, o.y);
    uvs[2] = Vector2(o.z, -o.w);
    uvs[3] = Vector2(o.x, -o.w);
}

// --- clicks ---------------------------------------------------------------------------------------------------------

bool CSprite::UIBlockCheck() {
    if (!gameObject().activeInHierarchy()) return false;
    const CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller || controller->m_ConvertedPos.empty()) return false;
    // A sprite that has not been drawn yet has no bounds to claim with.
    if (!gameObject().GetComponent<platform::Renderer>()) return false;
    // Only the first converted point is tested, so further fingers do not claim the press here.
    if (!Util::IsClickWithinArea(controller->m_ConvertedPos.front(), &gameObject())) return false;
    // While this flag is up, Single and DoubleClick buttons ignore presses in ProcessClicks. This
    // method only raises it.
    Game::m_Instance.get()->m_UIBlockerPressed = true;
    return true;
}

void CSprite::ProcessGenericClicks(bool /*doubleClicked*/) {
    // An inactive object still takes clicks when its button is RemoteClickOnly.
    if (gameObject().activeInHierarchy() || m_ButtonData.m_ButtonType == _ButtonType::RemoteClickOnly)
        ProcessClicks(false);
}

// Goes through the touch slots in order and stops at the first one whose point hits the sprite,
// even when the button type then does nothing with it. One call therefore leads to at most one
// Click.
void CSprite::ProcessClicks(bool /*doubleClicked*/) {
    CQuadButton& button = m_ButtonData;
    if (button.m_ButtonType == _ButtonType::None) return;
    OwnButton();
    try {
        Game& game = *Game::m_Instance.get();
        CGame_Controller& controller = *CGame_Controller::m_Instance.get();
        // A continuous press follows every finger: the shell packs the converted points of the held slots in slot
        // order, so each held slot is read at its own point and a slot without a finger is skipped. A finger that
        // leaves the sprite then lets go of it, whatever the other fingers do.
        const bool everyFinger = button.m_ButtonType == _ButtonType::Continuous;
        std::size_t heldSlots = 0;
        for (int id = 0; id < CGame_Controller::kSlotCount; ++id) {
            const auto index = static_cast<std::size_t>(id);
            const CGame_Controller::_STATE state = controller.m_BaseTouch.at(index).m_PrevState;
            const bool released = state == CGame_Controller::_STATE::Released;
            const bool held = state == CGame_Controller::_STATE::Pressing || state == CGame_Controller::_STATE::Swiping;
            if (everyFinger && !released && !held) continue;
            // With slots 0 and 2 held and slot 1 empty, slot 0 reads point 0 and slot 2 reads
            // point 1. The count advances before the area test, so a finger outside the sprite
            // still uses up its own point.
            const std::size_t entry = everyFinger && held ? heldSlots++ : index;
            // A released slot has no current point, so the last converted position stands in for
            // it.
            Vector3 position = released ? game.m_PreviousPositionConverted : controller.m_ConvertedPos.at(entry);
            if (button.m_ClickOffset)
                position += button.m_ClickOffset->transform().position() * kDesignPixelsPerWorldUnit;
            // A point practically at zero is treated as no input. The test comes after the click
            // offset, so it applies to the shifted point.
            if (position.sqrMagnitude() < 1e-10f) continue;
            if (!Util::IsClickWithinArea(position * button.m_CameraClickScale, &gameObject())) continue;

            switch (button.m_ButtonType) {
            case _ButtonType::Single:
            case _ButtonType::DoubleClick:
                // Leaves the switch only; the return after it then ends the scan, so a blocked
                // press is not tried again with another slot.
                if (game.m_UIBlockerPressed) break;
                // Checked before the slot's own state: on a release any slot that hits the sprite
                // clicks, while otherwise the slot must be in Pressing, and a swiping one does
                // nothing.
                if (controller.m_Released) {
                    button.m_InternalClickTime = 0;
                    button.Click(false);
                } else if (controller.m_BaseTouch.at(index).m_PrevState == CGame_Controller::_STATE::Pressing) {
                    button.Click(false);
                }
                break;
            case _ButtonType::UIBlocker:
                game.m_UIBlockerPressed = true;
                break;
            case _ButtonType::Swipe:
            case _ButtonType::Continuous:
                button.Click(false);
                break;
            case _ButtonType::RemoteClickOnly:
            case _ButtonType::External:
                // m_Clicked lets one click through until ResetClick clears it. It is set whatever
                // Click returns, but stays clear if Click throws.
                if (!m_Clicked) {
                    button.Click(false);
                    m_Clicked = true;
                }
                break;
            case _ButtonType::None:
                break;
            }
            return;
        }
    } catch (const std::exception&) {
        // A failure during the scan (no touch input, a sprite without drawn bounds, a refusing rule receiver that
        // faults) ends it silently.
    }
}

bool CSprite::ForceClick(const std::string& /*arguments*/) {
    // The owner is filled in first, as this can be called before Generate has set it. Neither the
    // touch position nor the UI blocker is looked at here.
    OwnButton();
    return m_ButtonData.Click(false);
}

bool CSprite::ForceDoubleClick(const std::string& /*arguments*/) {
    OwnButton();
    return m_ButtonData.Click(false);
}

void CSprite::ForceClickMessages(const std::string& /*arguments*/) {
    m_ButtonData.ForceClickMessages();
}

void CSprite::OwnButton() {
    // Fills in a missing owner and keeps one that is already set, whereas Generate sets the sprite
    // itself in either case.
    if (!m_ButtonData.m_Quad) m_ButtonData.m_Quad = platform::Ref<CSprite>(this);
}

void CSprite::ResetClick(const std::string& /*arguments*/) {
    m_Clicked = false;
}

void CSprite::DisableClick(const std::string& seconds) {
    // Replaces the time left, including the delay from OnEnable, instead of adding to it; Step
    // then counts it down.
    m_ButtonData.m_DisableClickTimer = platform::ParseFloat(seconds);
}

} // namespace marlint::UI

void RegisterSpriteTypes(platform::TypeRegistry& reg) {
    using namespace marlint::UI;
    RegisterQuadButtonTypes(reg);
    reg.record<CSpriteMisc>("marlint.UI.CSpriteMisc")
        .field("m_Axis", &CSpriteMisc::m_Axis)
        .field("m_SliceCornerSize", &CSpriteMisc::m_SliceCornerSize)
        .field("m_IsQuadUnique", &CSpriteMisc::m_IsQuadUnique)
        .field("m_SetAsActualSize", &CSpriteMisc::m_SetAsActualSize)
        .field("m_AddToSize", &CSpriteMisc::m_AddToSize)
        .field("m_Filename", &CSpriteMisc::m_Filename)
        .field("m_Texture", &CSpriteMisc::m_Texture)
        .field("m_SelectedTextureIndex", &CSpriteMisc::m_SelectedTextureIndex)
        .field("m_Margin", &CSpriteMisc::m_Margin);
    reg.record<CSpriteUVSettings>("marlint.UI.CSpriteUVSettings")
        .field("m_Override", &CSpriteUVSettings::m_Override)
        .field("m_Padding", &CSpriteUVSettings::m_Padding)
        .field("m_Offset", &CSpriteUVSettings::m_Offset);
    reg.record<CLocalizeSpriteInfo>("marlint.UI.CLocalizeSpriteInfo")
        .field("m_Expanded", &CLocalizeSpriteInfo::m_Expanded)
        .field("m_Language", &CLocalizeSpriteInfo::m_Language)
        .field("m_Resource", &CLocalizeSpriteInfo::m_Resource);
    // UpdateResource is overloaded, so the cast below chooses the one-argument form as the one
    // that can be called by name.
    reg.type<CSprite>("marlint.UI.CSprite")
        .base<Sorvane::Components::CSpriteNode>()
        .field("m_Misc", &CSprite::m_Misc)
        .field("m_UVSettings", &CSprite::m_UVSettings)
        .field("m_LocalizeSpriteData", &CSprite::m_LocalizeSpriteData)
        .field("m_ButtonData", &CSprite::m_ButtonData)
        .field("m_RulesExpanded", &CSprite::m_RulesExpanded)
        .field("m_OnClickMessagesExpanded", &CSprite::m_OnClickMessagesExpanded)
        .field("m_OnReleaseMessagesExpanded", &CSprite::m_OnReleaseMessagesExpanded)
        .field("m_OnUpdateMessagesExpanded", &CSprite::m_OnUpdateMessagesExpanded)
        .field("m_ButtonDataBool", &CSprite::m_ButtonDataBool)
        .field("m_Clicked", &CSprite::m_Clicked)
        .field("m_DeltaTime", &CSprite::m_DeltaTime)
        .field("m_FirstRun", &CSprite::m_FirstRun)
        .field("m_TempVector", &CSprite::m_TempVector)
        .method<static_cast<void (CSprite::*)(const std::string&)>(&CSprite::UpdateResource)>("UpdateResource")
        .method<&CSprite::Reset>("Reset")
        .method<&CSprite::ProcessGenericClicks>("ProcessGenericClicks")
        .method<&CSprite::ProcessClicks>("ProcessClicks")
        .method<&CSprite::UIBlockCheck>("UIBlockCheck")
        .method<&CSprite::ForceClick>("ForceClick")
        .method<&CSprite::ForceDoubleClick>("ForceDoubleClick")
        .method<&CSprite::ForceClickMessages>("ForceClickMessages")
        .method<&CSprite::ResetClick>("ResetClick")
        .method<&CSprite::DisableClick>("DisableClick");
}
