#pragma once
// Shared set-up of the font and label tests: a small font library written out as XML (one sheet, fonts of a few
// letters with round sizes), a world with the application shell registered (its logging on for every category), a
// font manager loaded from that library, and labels.

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "foundation/register.h"
#include "platform/render.h"
#include "platform/testing/test_world.h"
#include "presentation/register.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/font_manager.h"

#include "tests/support/scene_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace font_testing {

/// One letter element: the character (as XML attribute text), its cell x, y, w, h on the sheet, its offsets and
/// its overlap width.
struct LetterSpec {
    std::string ascii;
    std::string area;
    std::string offsets = "0,0,0,0";
    std::string overlap = "0";
};

/// The letters of the test font "Test_10_R": widths 10, 12, 8, a W that runs 2 pixels past its pen step, a
/// descender g moved 4 down, and a space; all cells 20 high except g (24). No "x", "y" or "|".
inline std::vector<LetterSpec> TestLetters() {
    return {{"A", "0,0,10,20"},
            {"B", "10,0,12,20"},
            {"C", "22,0,8,20"},
            {"D", "30,0,10,20"},
            {"W", "40,0,14,20", "0,0,0,0", "2"},
            {"g", "54,0,9,24", "0,-4,0,0"},
            {" ", "64,0,5,20"}};
}

/// A font element of the library.
inline std::string FontElement(const std::string& font, const std::string& size, const std::string& style,
                               const std::vector<LetterSpec>& letters) {
    std::string out = "<Font font=\"" + font + "\" size=\"" + size + "\" style=\"" + style + "\">";
    for (const LetterSpec& l : letters)
        out += "<L ascii=\"" + l.ascii + "\" actualArea=\"" + l.area +
               "\" letterArea=\"0,0,1,1\" positionalOffsets=\"" + l.offsets +
               "\" previousOverlap=\"0\" overlapWidth=\"" + l.overlap + "\"/>";
    return out + "</Font>";
}

/// A library of one 128 x 64 sheet with the given font elements. The details element's attributes are read by
/// position, so their names here are deliberately not "width" and "height".
inline std::string Library(const std::vector<std::string>& fonts, const std::string& size = "w=\"128\" h=\"64\"") {
    std::string out = "<?xml version=\"1.0\"?><MyFontRoot><SheetDetails " + size + ">";
    for (const std::string& font : fonts)
        out += font;
    return out + "</SheetDetails></MyFontRoot>";
}

inline std::string TestLibrary() {
    return Library({FontElement("Test", "10", "R", TestLetters())});
}

inline void RegisterAll(platform::TypeRegistry& reg) {
    if (!reg.Find("MeshRenderer")) platform::RegisterRenderTypes(reg);
    RegisterFoundationTypes(reg);
    RegisterPresentationTypes(reg);
}

/// An initial-list record of a library given as text, with its sheet under "textures/fonts/" + asset.
inline std::shared_ptr<marlint::UI::CFontManager::CFontData> LibraryRecord(const std::string& xml,
                                                                           const std::string& asset = "test") {
    auto record = std::make_shared<marlint::UI::CFontManager::CFontData>();
    record->m_FontXmlFile = std::make_shared<platform::TextAsset>();
    record->m_FontXmlFile->name = "fonts/" + asset;
    record->m_FontXmlFile->text = xml;
    record->m_AssetName = asset;
    record->m_BaseFolder = "fonts";
    return record;
}

class FontWorld : public ::testing::Test {
protected:
    platform::testing::TestWorld w{RegisterAll};
    Game* shell = nullptr;
    marlint::UI::CFontManager* fonts = nullptr;

    void SetUp() override { shell = pegfall::testing::MakeLoggingShell(w); }

    /// A manager, registered as the instance, loaded (letters scanned) from the given library.
    marlint::UI::CFontManager* MakeManager(const std::string& xml = TestLibrary()) {
        fonts = w.Create("Fonts")->AddComponent<marlint::UI::CFontManager>();
        marlint::UI::CFontManager::Instance = platform::Ref<marlint::UI::CFontManager>(fonts);
        fonts->m_ScanViaInspector = true;
        fonts->m_InitialFontList = {LibraryRecord(xml)};
        fonts->LoadFontData();
        return fonts;
    }

    /// A label of the test font, left-aligned, a space of 5 pixels, not yet generated.
    marlint::UI::CBaseBitmapFont* MakeLabel(const std::string& name = "Label") {
        auto* label = w.Create(name)->AddComponent<marlint::UI::CBaseBitmapFont>();
        label->m_Settings.m_FontName = "Test_10_R";
        label->m_Settings.m_Alignment = enums::_Alignment::LEFT;
        label->m_Settings.m_SpaceMultiplier = 5;
        return label;
    }

    static const platform::Mesh& MeshOf(const marlint::CBaseGraphic& graphic) {
        return *graphic.m_Components.m_Filter->sharedMesh();
    }
};

} // namespace font_testing
