/*
 * Connects one table's scene objects to the rest of the game. Enabling the component makes it the
 * table kit's current game and then asks the help manager for a dialog. The other methods act on
 * the overlay sprite, the colour object and the ball pits held in its fields, and they are
 * registered by name so that messages can reach them.
 */
#include "game/table/plinko.h"

#include "foundation/logging/logging.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/flow/select_plinko_table.h"
#include "game/scoring/rng_values_updater.h"
#include "game/table/balls/ball_pit.h"
#include "game/table/pinball_kit.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/world.h"
#include "presentation/graphics/sprite.h"

#include <memory>

void CPlinko::OnEnable() {
    // Done before the game manager test, so the kit gets its game component even when no manager
    // exists.
    if (CPinballKit::Instance) CPinballKit::Instance->m_BaseGameComp = this;
    if (!CGameManager::Instance) return;
    if (CGameManager::Instance->m_HelpManagerComp) {
        CGameManager::Instance->m_HelpManagerComp->ShowDialog("scaleDialog");
    } else {
        platform::LogOnce("CPlinko: no help manager",
                          "[ CPlinko: no help manager linked to the game manager; \"scaleDialog\" not shown ]", this);
    }
}

void CPlinko::SetTableOverlay(const std::string& arguments) {
    marlint::UI::CSprite& overlay = *m_TableOverlay;
    // A reference to the sprite's own texture field: each assignment below changes the sprite at
    // once, and a null load result replaces the old texture.
    std::shared_ptr<platform::Texture2D>& slot = overlay.m_Misc.m_Texture;
    const std::string choice = platform::ToLowerInvariant(arguments);
    platform::Assets& assets = platform::World::Current().assets();
    // Any other word loads nothing and keeps the present texture, which is then applied to the
    // material again.
    if (choice == "default")
        slot = assets.TryLoad<platform::Texture2D>("textures/tables/plinko_1_overlay");
    else if (choice == "usa")
        slot = assets.TryLoad<platform::Texture2D>("textures/tables/plinko_1_overlay_usa");
    // Reached with null after a load that gave nothing, or after an unknown word on a sprite
    // without a texture; the material stays unchanged.
    if (!slot) {
        Util::Log(this, "[ Texture = NULL ]", this, Logging::General);
        return;
    }
    const std::shared_ptr<platform::Material>& material = overlay.m_ColourAndMaterial.m_MaterialOverride;
    if (!material)
        throw platform::MissingReference("CPlinko.SetTableOverlay: the overlay sprite has no override material");
    material->setMainTexture(slot);
    material->SetTexture("_MainTex", slot);
}

void CPlinko::FadeOff() {
    if (m_ColourLerpObject) m_ColourLerpObject->SetActive(false);
}

void CPlinko::ResetBallPits() {
    for (const platform::Ref<CBallPit>& pit : m_BallPits)
        if (pit) pit->ResetBallCount();
}

void CPlinko::DeductFromBallCounter() {
    // Takes no pit argument: one call counts on every linked pit, and empty entries are skipped.
    for (const platform::Ref<CBallPit>& pit : m_BallPits)
        if (pit) pit->DeductFromBallCount();
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterPlinkoTypes(platform::TypeRegistry& reg) {
    // Registered first, so the base is already known when CPlinko names it.
    reg.type<CBaseGame>("CBaseGame");
    reg.type<CPlinko>("CPlinko")
        .base<CBaseGame>()
        .field("m_PlinkoTableSelectionComp", &CPlinko::m_PlinkoTableSelectionComp)
        .field("m_RNGValueUpdaterComp", &CPlinko::m_RNGValueUpdaterComp)
        .field("m_HandGraphic", &CPlinko::m_HandGraphic)
        .field("m_ColourLerpObject", &CPlinko::m_ColourLerpObject)
        .field("m_TableOverlay", &CPlinko::m_TableOverlay)
        .field("m_BallPits", &CPlinko::m_BallPits)
        .method<&CPlinko::SetTableOverlay>("SetTableOverlay")
        .method<&CPlinko::FadeOff>("FadeOff")
        .method<&CPlinko::ResetBallPits>("ResetBallPits")
        .method<&CPlinko::DeductFromBallCounter>("DeductFromBallCounter");
}
