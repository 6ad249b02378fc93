/*
 * Builds the objects that touch and drawing tests need inside a test world. MakePixelShell and
 * MakeTestAtlas also publish the shell and the atlas manager through their static m_Instance
 * references, replacing whatever was set there before; MakePlainSprite sets no instance.
 */
#include "tests/support/pixel_shell.h"

namespace pegfall::testing {

PixelShell MakePixelShell(platform::testing::TestWorld& w) {
    PixelShell s;
    s.shell = w.Create("Shell")->AddComponent<Game>();
    Game::m_Instance = platform::Ref<Game>(s.shell);
    s.shell->m_LogSettings.m_OnScreen = false;
    CUIData& ui = s.shell->m_UIData;
    ui.m_DesignedScreenWidth = 1080;
    ui.m_DesignedScreenHeight = 1920;
    ui.m_ShowFPS = false;
    ui.m_ScaleType = CUIData::_ScaleType::ManualOverride;
    // Half of the designed height of 1920, so that the view is 1920 units tall for 1920 pixels.
    ui.m_OrthographicSize = 960;
    CCameraScale entry;
    entry.m_Camera = w.Create("Camera2D")->AddComponent<platform::Camera>();
    s.camera = entry.m_Camera.get();
    s.camera->transform().setPosition(platform::Vector3(0, 0, -10));
    // The entry is copied into the list, so its camera has to be set before this.
    s.shell->m_2DCameraArray = {entry};
    s.controller = w.Create("Controller")->AddComponent<CGame_Controller>();
    return s;
}

ostrik::CAtlasManager* MakeTestAtlas(platform::testing::TestWorld& w, const std::string& name,
                                     const std::string& resource, const std::string& description) {
    auto* atlas = w.Create("Atlas")->AddComponent<ostrik::CAtlasManager>();
    ostrik::CAtlasManager::m_Instance = platform::Ref<ostrik::CAtlasManager>(atlas);
    auto text = std::make_shared<platform::TextAsset>();
    text->name = resource;
    text->text = description;
    ostrik::CAtlasManager::AtlasData data;
    data.m_Name = name;
    data.m_AtlasData = text;
    // The entry must be in the list before LoadAtlasData is called, which takes no arguments and
    // so is not handed the description directly.
    atlas->m_AtlasData.push_back(data);
    atlas->LoadAtlasData();
    return atlas;
}

marlint::UI::CSprite* MakePlainSprite(platform::testing::TestWorld& w, const std::string& name,
                                      platform::GameObject* parent) {
    platform::GameObject* go = w.Create(name);
    if (parent) go->transform().SetParent(&parent->transform());
    auto* sprite = go->AddComponent<marlint::UI::CSprite>();
    sprite->m_Misc.m_SetAsActualSize = true;
    sprite->m_Misc.m_AddToSize = platform::Vector2(10, 10);
    return sprite;
}

} // namespace pegfall::testing
