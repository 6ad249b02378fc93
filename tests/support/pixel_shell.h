#pragma once
// The application shell as the touch tests set it up: fitted by hand to one world unit per screen pixel of a
// 1080 x 1920 design (world zero at the screen's centre), with its 2D camera and the touch controller; and a small
// atlas of the images such tests draw, and a plain sprite.

#include "foundation/app/game.h"
#include "foundation/app/game_controller.h"
#include "platform/camera.h"
#include "platform/testing/test_world.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/graphics/sprite.h"

#include <string>

namespace pegfall::testing {

struct PixelShell {
    Game* shell = nullptr;
    platform::Camera* camera = nullptr;
    CGame_Controller* controller = nullptr;
};

/// Creates "Shell" (the Game instance, on-screen log and frame-time label off), "Camera2D" at z -10 and
/// "Controller" in `w`.
PixelShell MakePixelShell(platform::testing::TestWorld& w);

/// Creates "Atlas" (the atlas manager instance) holding one atlas `name` whose description is the text asset
/// `resource` with the text `description`, and loads it.
ostrik::CAtlasManager* MakeTestAtlas(platform::testing::TestWorld& w, const std::string& name,
                                     const std::string& resource, const std::string& description);

/// Creates `name` (under `parent` when given) with a 10 x 10 sprite of no atlas image, which builds its mesh on its
/// first fixed step.
marlint::UI::CSprite* MakePlainSprite(platform::testing::TestWorld& w, const std::string& name,
                                      platform::GameObject* parent = nullptr);

} // namespace pegfall::testing
