// Bitmap-font labels: the line layout (breaks, word wrap, the line and character limits, padding, scale, overlaps,
// missing letters), the quad placement by alignment and line, colour tags, scale-to-fit, resolving the font by name,
// surviving font reloads, the first generation and its "@" wait, the set-text messages, the start-up chain loading
// the fonts, and a label drawn headless where its layout says.

#include "font_fixture.h"

#include "foundation/messages/message_data.h"
#include "platform/camera.h"
#include "platform/render.h"
#include "presentation/atlas/asset_bundle_manager.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/text/bitmap_font.h"
#include "presentation/text/font_manager.h"
#include "presentation/text/localization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using marlint::UI::CBaseBitmapFont;
using marlint::UI::CFontManager;
using namespace font_testing;
using Align = enums::_Alignment;

namespace {

const char* kMissingLetter = "[ Error: Cannot Find Letter Or Missing Font ( Label ) ]";

struct Line {
    std::string text;
    float width;
};

// Fits only ASCII lines: m_Length counts characters and m_Text holds bytes, so a line such as
// "AéB" (length 3, more bytes) would fail here. The test with that text reads Strings() directly.
std::vector<Line> LinesOf(const CBaseBitmapFont& label) {
    std::vector<Line> out;
    for (const auto& line : label.Strings()) {
        EXPECT_EQ(static_cast<size_t>(line.m_Length), line.m_Text.size()) << "ASCII lines: one unit per byte";
        out.push_back({line.m_Text, line.m_PixelWidth});
    }
    return out;
}

std::vector<float> PenPositions(const CBaseBitmapFont& label) {
    std::vector<float> out;
    for (const Vector3& p : label.StoredPositions())
        out.push_back(p.x);
    return out;
}

class LabelTest : public FontWorld {
protected:
    void SetUp() override {
        FontWorld::SetUp();
        MakeManager();
    }

    /// The offsets of the enabled quads, in quad order, with their quad index.
    static std::vector<std::pair<int, Vector3>> EnabledQuads(CBaseBitmapFont& label) {
        std::vector<std::pair<int, Vector3>> out;
        const auto& quads = label.InternalQuadData()->m_Quads;
        // The index is kept because quads that draw nothing are skipped: "AB|C" gives the indices
        // 0, 1 and 3, quad 2 being that of the break.
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i].m_Enabled) out.emplace_back(static_cast<int>(i), quads[i].m_Offset);
        return out;
    }
};

// --- the line layout ------------------------------------------------------------------------------------------------

TEST_F(LabelTest, LineLayout) {
    // The widths add up from the test font's advances: A 10, B 12, C 8, D 10 and the space 5, so
    // "A B" is 10 + 5 + 12 = 27 wide with B at 15.
    struct Case {
        const char* text;
        std::vector<Line> lines;
        std::vector<float> pens; // stored pen positions of the placed characters
        // Zero switches the wrap off. With 15, "A ABC" stays whole: the space comes at pen 10,
        // which is not past 15, and after it no space is left to break at. In "AB AB" the space
        // comes at pen 22 and ends the line.
        float wrap = 0;
        float padding = 0;
        float scale = 1;
        // With scale-to-fit on, the wrap width no longer breaks the line, so the same text and
        // width that wrap above give one line of 22 + 5 + 22 = 49.
        bool scaleToFit = false;
    } cases[] = {
        {"AB", {{"AB", 22}}, {0, 10}},
        {"A|B", {{"A", 10}, {"B", 12}}, {0, 0}},
        {"A\nB", {{"A", 10}, {"B", 12}}, {0, 0}},
        {"AB|", {{"AB", 22}, {"", 0}}, {0, 10}},
        {"AB||C", {{"AB", 22}, {"", 0}, {"C", 8}}, {0, 10, 0}},
        // A break in first position closes nothing and stays in the first line's text, unplaced.
        {"|AB", {{"|AB", 22}}, {0, 10}},
        // W's cell runs 2 past its pen step: the pen and the width move by 12.
        {"WA", {{"WA", 22}}, {0, 12}},
        {"A B", {{"A B", 27}}, {0, 10, 15}},
        {"AB", {{"AB", 24}}, {0, 12}, 0, 2},
        {"AB", {{"AB", 44}}, {0, 20}, 0, 0, 2},
        // The wrap: a space or underscore met after the pen has passed the width ends the line and is not placed;
        // the word that crossed the limit stays on its line.
        {"AB AB", {{"AB", 22}, {"AB", 22}}, {0, 10, 0, 10}, 15},
        {"AB_CD", {{"AB", 22}, {"CD", 18}}, {0, 10, 0, 8}, 15},
        {"A ABC", {{"A ABC", 45}}, {0, 10, 15, 25, 37}, 15},
        {"AB AB", {{"AB AB", 49}}, {0, 10, 22, 27, 37}, 15, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBaseBitmapFont* label = MakeLabel();
        label->m_Settings.m_MaxWordWrapWidth = c.wrap;
        label->m_Settings.m_Padding = c.padding;
        label->m_Settings.m_ScaleToFit = c.scaleToFit;
        label->m_Scale = c.scale;
        label->SetText(c.text, false);
        const std::vector<Line> lines = LinesOf(*label);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].text) << "line " << i;
            EXPECT_FLOAT_EQ(lines[i].width, c.lines[i].width) << "line " << i;
        }
        EXPECT_EQ(PenPositions(*label), c.pens);
        // The label's width is that of its first line, not of the widest: "A|B" reports 10
        // although B is 12 wide.
        EXPECT_EQ(label->GetStringPixelWidth(), c.lines.front().width);
        Object::DestroyImmediate(&label->gameObject());
    }
    // That message reports a text that ran into the line or character limit; none of these cases
    // does, the wrapped ones included.
    EXPECT_EQ(w.log().Count("Failed String"), 0);
}

// The width grows by m_Scale alone and the height by m_Scale and m_LetterScaleY together: A's 10 x
// 20 cell is stored as 10 * 2 = 20 by 20 * 2 * 0.5 = 20.
TEST_F(LabelTest, HeightsFollowTheLetterAndTheLetterScale) {
    CBaseBitmapFont* label = MakeLabel();
    label->m_Settings.m_LetterScaleY = 0.5f;
    label->m_Scale = 2;
    label->SetText("Ag A", false);
    ASSERT_EQ(label->m_StoredSizes.size(), 4u);
    EXPECT_EQ(label->m_StoredSizes[0], Vector2(20, 20));
    EXPECT_EQ(label->m_StoredSizes[1], Vector2(18, 24));
    EXPECT_EQ(label->m_StoredSizes[2], Vector2(10, 24)) << "a space: the space advance, the letter before's height";
    EXPECT_FLOAT_EQ(label->GetSpaceWidth(), 10);
    // The quad spans the stored advance and height from the line upward; g is moved down by its offset.
    const auto& g = label->InternalQuadData()->m_Quads[1];
    EXPECT_EQ(g.m_Offset, Vector3(20, -8, 0));
    // Corner 0 is the bottom right of the quad and corner 2 the top left, which differs from the
    // mesh, whose first vertex is the bottom left.
    EXPECT_EQ(g.m_SingleVerts[0], Vector3(18, 0, 0));
    EXPECT_EQ(g.m_SingleVerts[2], Vector3(0, 24, 0));
}

// The limit counts breaks, not lines: with 1, the first break is still taken and starts a second
// line, which receives the whole rest "B|C" as text but no positions. The full text is logged
// once, and MaxSplitLinesReached tells a caller that the layout was cut short.
TEST_F(LabelTest, TheLineLimitStopsTheLayoutAndLeavesTheRestUnplaced) {
    CBaseBitmapFont* label = MakeLabel();
    label->m_Settings.m_MaxSplitLines = 1;
    label->SetText("A|B|C", false);
    const std::vector<Line> lines = LinesOf(*label);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "A");
    EXPECT_EQ(lines[1].text, "B|C");
    EXPECT_EQ(label->StoredPositions().size(), 1u);
    EXPECT_TRUE(label->MaxSplitLinesReached());
    EXPECT_EQ(w.log().Count("Failed String: A|B|C"), 1);
    // Only A's quad is drawn; the quads of the second line are not.
    const auto quads = EnabledQuads(*label);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].first, 0);
    EXPECT_EQ(MeshOf(*label).vertexCount(), 4);
}

TEST_F(LabelTest, AtMost500CharactersAreLaidOut) {
    CBaseBitmapFont* label = MakeLabel();
    label->SetText(std::string(500, 'A'), false);
    EXPECT_EQ(label->StoredPositions().size(), 500u);
    EXPECT_EQ(w.log().Count("Failed String"), 0) << "500 characters fit";

    // The 100 characters past the limit get no position, so the last pen is 499 * 10 = 4990, but
    // they keep a quad each: 600 quads exist and 500 are enabled. The whole text is logged, as it
    // is when the line limit stops the layout.
    label->SetText(std::string(600, 'A'), false);
    EXPECT_EQ(label->StoredPositions().size(), 500u);
    EXPECT_EQ(label->StoredPositions().back().x, 4990);
    ASSERT_EQ(label->Strings().size(), 1u);
    EXPECT_EQ(label->Strings()[0].m_Length, 600) << "the unwalked rest stays in the last line";
    EXPECT_EQ(w.log().Count("Failed String: " + std::string(600, 'A')), 1);
    EXPECT_EQ(EnabledQuads(*label).size(), 500u);
    EXPECT_EQ(label->InternalQuadData()->m_Quads.size(), 600u) << "one quad per character";
}

TEST_F(LabelTest, MissingLettersAreLoggedOnceAndDrawNothing) {
    CBaseBitmapFont* label = MakeLabel();
    // Both x are the same unknown letter and count as one report. Each moves the pen by A's 10,
    // the last advance used, which puts B at 10 + 10 + 10 = 30.
    label->SetText("AxxB", false);
    EXPECT_EQ(w.log().Count(kMissingLetter), 1);
    // A missing letter keeps the advance before it and draws nothing.
    EXPECT_EQ(PenPositions(*label), (std::vector<float>{0, 10, 20, 30}));
    const auto quads = EnabledQuads(*label);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1], std::make_pair(3, Vector3(30, 0, 0)));

    // The record of reported letters outlasts both a new text and a full regeneration, so x stays
    // silent while y, new to the label, is logged.
    label->SetText("xAx", false);
    label->Generate(false, true, true);
    EXPECT_EQ(w.log().Count(kMissingLetter), 1) << "a letter already reported is not reported again";
    label->SetText("Ay", false);
    EXPECT_EQ(w.log().Count(kMissingLetter), 2) << "another missing letter is";
}

TEST_F(LabelTest, ACharacterIsOneUnitOfTheText) {
    CBaseBitmapFont* label = MakeLabel();
    // In bytes the text is longer than three, so a layout that walked bytes would make a quad too
    // many. The missing é takes the advance of the A before it, which puts B at 20.
    label->SetText("A\u00E9B", false); // "AéB": é is one character, not in the font
    EXPECT_EQ(label->InternalQuadData()->m_Quads.size(), 3u);
    EXPECT_EQ(PenPositions(*label), (std::vector<float>{0, 10, 20}));
    EXPECT_EQ(w.log().Count(kMissingLetter), 1);
    ASSERT_EQ(label->Strings().size(), 1u);
    EXPECT_EQ(label->Strings()[0].m_Length, 3);
    EXPECT_EQ(label->Strings()[0].m_Text, "A\u00E9B");
}

// No line at all is stored, not one empty line, so the width query has to cope with having no
// first line and gives 0.
TEST_F(LabelTest, AnEmptyTextPlacesNothing) {
    CBaseBitmapFont* label = MakeLabel();
    label->SetText("", false);
    EXPECT_TRUE(label->Strings().empty());
    EXPECT_TRUE(label->StoredPositions().empty());
    EXPECT_EQ(label->GetStringPixelWidth(), 0);
    EXPECT_EQ(MeshOf(*label).vertexCount(), 0);
}

// --- quad placement -------------------------------------------------------------------------------------------------

TEST_F(LabelTest, QuadsArePlacedByAlignmentAndLine) {
    struct Case {
        Align alignment;
        std::vector<std::pair<int, Vector3>> quads;
    } cases[] = {
        {Align::LEFT, {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {3, {0, -30, 0}}}},
        {Align::CENTER, {{0, {-11, 0, 0}}, {1, {-1, 0, 0}}, {3, {-4, -30, 0}}}},
        {Align::RIGHT, {{0, {-22, 0, 0}}, {1, {-12, 0, 0}}, {3, {-8, -30, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        CBaseBitmapFont* label = MakeLabel();
        label->m_Settings.m_Alignment = c.alignment;
        label->m_Settings.m_LetterSpacing = Vector2(0, -30);
        label->SetText("AB|C", false);
        EXPECT_EQ(EnabledQuads(*label), c.quads);
        EXPECT_EQ(MeshOf(*label).vertexCount(), 12);
        Object::DestroyImmediate(&label->gameObject());
    }
}

TEST_F(LabelTest, QuadsTakeTheLetterTextureCoordinates) {
    CBaseBitmapFont* label = MakeLabel();
    label->SetText("B", false);
    // B's cell 10,0,12,20 on the 128 x 64 sheet; the mesh's first vertex is the bottom left.
    const Mesh& mesh = MeshOf(*label);
    ASSERT_EQ(mesh.vertexCount(), 4);
    // Texture v counts from the bottom while the cell counts from the top, so the cell's upper
    // edge at 0 becomes v = 1 and its lower edge at 20 becomes 1 - 20 / 64 = 0.6875.
    const float left = 10.0f / 128, right = 22.0f / 128, top = 1, bottom = 1 - 20.0f / 64;
    EXPECT_EQ(mesh.vertices()[0], Vector3(0, 0, 0));
    EXPECT_EQ(mesh.uv()[0], Vector2(left, bottom));
    EXPECT_EQ(mesh.vertices()[2], Vector3(12, 20, 0));
    EXPECT_EQ(mesh.uv()[2], Vector2(right, top));
    EXPECT_EQ(label->m_Components.m_Renderer->sharedMaterial(), fonts->Get("Test_10_R")->m_Material);
}

// --- colour tags ----------------------------------------------------------------------------------------------------

TEST_F(LabelTest, ColourTags) {
    const Color white(1, 1, 1, 1);
    const Color red(1, 0, 0, 1);
    const Color blue(0, 0, 1, 1);
    const Color grey(0.5f, 0.5f, 0.5f, 1);
    // A tag is taken out of the shown text only when it parses. "[#x,y,z#]" holds no numbers and
    // stays as text; its characters draw nothing here, so only A and B are counted. In
    // "[#1,2[#255,0,0#]A" the unclosed start stays and the tag that follows still counts.
    struct Case {
        const char* text;
        std::string shown;
        std::vector<Color> colours; // per drawn letter, in text order
        // The label's own colour. A tag of -1,-1,-1 returns to it, which the grey case shows: red
        // for A, then grey for B.
        Color own = Color(1, 1, 1, 1);
    } cases[] = {
        {"AB[#255,0,0#]CD", "ABCD", {white, white, red, red}},
        // The tag after a space colours the letter after the tag, whatever the font draws for the space.
        {"A B[#0,0,255#]C", "A BC", {white, white, white, blue}},
        {"A|B[#255,0,0#]C", "A|BC", {white, white, red}},
        {"[#255,0,0#]A[#-1,-1,-1#]B", "AB", {red, grey}, grey},
        {"[#0,0,255#]A[#255,0,0#]B", "AB", {blue, red}},
        {"A[#x,y,z#]B", "A[#x,y,z#]B", {white, white}},
        {"[#1,2[#255,0,0#]A", "[#1,2A", {red}},
        {"A#]B", "A#]B", {white, white}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBaseBitmapFont* label = MakeLabel();
        label->m_ColourAndMaterial.m_Colour = c.own;
        label->SetText(c.text, false);
        EXPECT_EQ(label->DefaultText(), c.shown);
        const std::vector<Color>& colours = MeshOf(*label).colors();
        // Four vertex colours per drawn letter. A space draws a quad of its own and is counted, a
        // line break is not: the case with "A B" before its tag lists four colours, the one with
        // "A|B" three.
        ASSERT_EQ(colours.size(), 4 * c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i)
            for (size_t v = 0; v < 4; ++v)
                EXPECT_EQ(colours[4 * i + v], c.colours[i]) << "letter " << i;
        Object::DestroyImmediate(&label->gameObject());
    }
}

// For this text the tag starts at index 3, right after B. m_Length is m_EndID - m_StartID, 15 - 3
// = 12, and m_CalculatedStart is the start less the spaces before it, 3 - 1 = 2.
TEST_F(LabelTest, ColourTagRecords) {
    CBaseBitmapFont* label = MakeLabel();
    label->m_ColourAndMaterial.m_Colour = Color(1, 1, 1, 0.5f);
    label->SetText("A B[#0,0,255#]C", false);
    ASSERT_EQ(label->m_ColourChangePositionIDs.size(), 1u);
    const auto& tag = label->m_ColourChangePositionIDs[0];
    EXPECT_EQ(tag.m_SpaceOffset, 1);
    EXPECT_EQ(tag.m_StartID, 3);
    EXPECT_EQ(tag.m_EndID, 15);
    EXPECT_EQ(tag.m_Length, 12);
    EXPECT_EQ(tag.m_CalculatedStart, 2);
    EXPECT_EQ(tag.m_Colour, Color(0, 0, 1, 0.5f)) << "the label's alpha";
    // The flag goes with the tag records: a later text without tags has to clear both, or colours
    // of the old tags could show on the new text.
    EXPECT_TRUE(label->InternalQuadData()->m_ColourOverride);

    label->SetText("AB", false);
    EXPECT_TRUE(label->m_ColourChangePositionIDs.empty());
    EXPECT_FALSE(label->InternalQuadData()->m_ColourOverride);
}

// --- scale to fit ---------------------------------------------------------------------------------------------------

TEST_F(LabelTest, ScaleToFitShrinksTheObjectToTheFirstLine) {
    CBaseBitmapFont* label = MakeLabel();
    label->m_Settings.m_ScaleToFit = true;
    // The scale is this width over the first line's, 11 / 22 = 0.5; the second line is far longer
    // and is not looked at. A line that already fits is not enlarged: "A" is 10 wide and gets 1,
    // not 1.1.
    label->m_Settings.m_MaxWordWrapWidth = 11;
    label->SetText("AB|ABCDABCD", false);
    EXPECT_FLOAT_EQ(label->m_FitToScaleScale, 0.5f) << "the first line, 22 wide";
    EXPECT_EQ(label->transform().localScale(), Vector3(0.5f, 0.5f, 1));

    label->SetText("A", false);
    EXPECT_FLOAT_EQ(label->m_FitToScaleScale, 1);
    EXPECT_EQ(label->transform().localScale(), Vector3(1, 1, 1));
}

// --- resolving the font ---------------------------------------------------------------------------------------------

TEST_F(LabelTest, AnUnknownFontNameTakesTheFirstFont) {
    CBaseBitmapFont* label = MakeLabel();
    // No font has this name. The label falls back to the first font and writes that font's name
    // into its settings, so the unknown name is lost.
    label->m_Settings.m_FontName = "Nope_1_X";
    label->SetText("AB", false);
    EXPECT_EQ(label->m_Settings.m_FontName, "Test_10_R");
    EXPECT_EQ(label->m_FontData, fonts->m_Fonts[0]);
    EXPECT_EQ(MeshOf(*label).vertexCount(), 8);
}

// Two failures with different messages: a manager without fonts, then no manager at all. In both
// the mesh must end up empty, which is why the label draws "AB" first.
TEST_F(LabelTest, WithoutFontsTheLabelLogsAndDrawsNothing) {
    CBaseBitmapFont* label = MakeLabel();
    label->SetText("AB", false);
    ASSERT_EQ(MeshOf(*label).vertexCount(), 8);

    fonts->Destroy();
    label->SetText("ABC", false);
    EXPECT_EQ(w.log().Count("[ Missing Font on Object Label ]"), 1);
    EXPECT_EQ(MeshOf(*label).vertexCount(), 0) << "the old text is not left on screen";

    CFontManager::Instance = Ref<CFontManager>();
    label->SetText("AB", false);
    EXPECT_EQ(w.log().Count("[ Missing Font Manager ]"), 1);
    EXPECT_FALSE(label->m_FontData);
    EXPECT_EQ(MeshOf(*label).vertexCount(), 0);
}

// The label resolves its font in two steps: it keeps the entry it holds if the name matches and a
// material is set, and otherwise asks the manager. Here both entries carry the same name, so only
// the pointer tells which one was used.
TEST_F(LabelTest, TheEntryStoredWithTheLabelIsKeptWhileItsNameMatches) {
    // A manager that has not reloaded: its entries are designer data.
    auto* designer = w.Create("Designer")->AddComponent<CFontManager>();
    designer->m_Fonts = fonts->m_Fonts;
    CFontManager::Instance = Ref<CFontManager>(designer);
    // Designer data: an entry of the label's name with its own letters and material, not one of the manager's.
    auto own = std::make_shared<CFontManager::CFontData>(*fonts->m_Fonts[0]);
    own->m_Material = std::make_shared<Material>();
    CBaseBitmapFont* label = MakeLabel();
    label->m_FontData = own;
    label->SetText("A", false);
    EXPECT_EQ(label->m_FontData, own);
    EXPECT_EQ(label->m_Components.m_Renderer->sharedMaterial(), own->m_Material);

    own->m_Material.reset(); // an entry without a material is looked up again
    label->SetText("A", false);
    EXPECT_EQ(label->m_FontData, fonts->m_Fonts[0]);
}

TEST_F(LabelTest, SpriteAtlasLettersComeFromTheAtlasImages) {
    auto* atlas = w.Create("Atlas")->AddComponent<ostrik::CAtlasManager>();
    ostrik::CAtlasManager::m_Instance = Ref<ostrik::CAtlasManager>(atlas);
    // Builds one image element. The trim size becomes the letter's width and height, and with the
    // fixed position 3,4 the letter 1 gets the area (3, 4, 10, 20).
    const auto image = [](const std::string& file, const std::string& trim, const std::string& uv) {
        return "<Image id=\"0\" size=\"64,64\" trimsize=\"" + trim +
               "\" trim=\"0,0,0,0\" rotated=\"0\" position=\"3,4\" file=\"" + file + "\" sheet=\"0\" area=\"1\" uv=\"" +
               uv + "\"/>";
    };
    auto description = std::make_shared<TextAsset>();
    description->text = "<Settings><Sheets count=\"1\"><Sheet id=\"0\" file=\"atlases/digits_sheet_0.png\">" +
                        image("digits/1.png", "10,20", "0,0,0.25,0.5") +
                        image("digits/2.png", "12,20", "0.25,0,0.5,0.5") +
                        image("other/3.png", "8,20", "0.5,0,0.75,0.5") + "</Sheet></Sheets></Settings>";
    ostrik::CAtlasManager::AtlasData data;
    data.m_Name = "digits";
    data.m_AtlasData = description;
    atlas->m_AtlasData.push_back(data);
    atlas->LoadAtlasData();

    CBaseBitmapFont* label = MakeLabel();
    label->m_TextureFontOverride.m_ScanSpriteAtlas = true;
    // Only images under this folder become letters, each for the character that its file is named
    // after: digits/1.png and digits/2.png give "12", while other/3.png is left out and 3 is a
    // missing letter.
    label->m_TextureFontOverride.m_FontFolder = "digits/";
    label->SetText("2132", false);
    const auto& letters = *label->m_CustomFontData->m_BaseFontData;
    EXPECT_EQ(letters.m_Data.UsableCharacters(), "12");
    ASSERT_EQ(letters.m_LetterData.size(), 2u);
    EXPECT_EQ(letters.m_LetterData[0]->ActualArea(), Vector4(3, 4, 10, 20));
    EXPECT_EQ(PenPositions(*label), (std::vector<float>{0, 12, 22, 32})) << "3 is missing and keeps the advance of 1";
    EXPECT_EQ(w.log().Count(kMissingLetter), 1);
    EXPECT_EQ(label->m_Components.m_Renderer->sharedMaterial(), atlas->Get("digits/1.png")->m_SheetData->m_Material);
    // The image's UV rectangle (u left, v bottom, u right, v top) is the letter's.
    const Mesh& mesh = MeshOf(*label);
    ASSERT_EQ(mesh.vertexCount(), 12);
    const Vector4 uv = atlas->Get("digits/2.png")->m_MetaData.m_UV;
    EXPECT_EQ(mesh.uv()[0], Vector2(uv.x, uv.y));
    EXPECT_EQ(mesh.uv()[2], Vector2(uv.z, uv.w));
}

// --- font reloads ---------------------------------------------------------------------------------------------------

TEST_F(LabelTest, ALabelSurvivesAFontReload) {
    CBaseBitmapFont* label = MakeLabel();
    label->SetText("AB", false);
    // Watched weakly, to see that the label alone keeps the dropped entry alive and that it is
    // freed once the label lets go.
    const std::weak_ptr<CFontManager::CFontData> before = label->m_FontData;
    const auto drawn = MeshOf(*label).vertices();

    // The reload drops the entry the label holds; the label still lays out with it until it regenerates.
    fonts->m_InitialFontList = {LibraryRecord(TestLibrary())};
    fonts->LoadLibrary();
    ASSERT_FALSE(fonts->Holds(before.lock()));
    ASSERT_FALSE(before.expired()) << "the label keeps the dropped entry whole";
    // Text only lays the string out again and does not look the font up, unlike SetText, so the
    // old entry is what it measures with.
    label->Text(label->DefaultText(), true);
    EXPECT_EQ(PenPositions(*label), (std::vector<float>{0, 10}));

    // Regenerated, it takes the new entry of its name and draws as before; the dropped entry goes.
    fonts->RefreshGameObjects();
    EXPECT_EQ(label->m_FontData, fonts->m_Fonts[0]);
    EXPECT_TRUE(before.expired());
    EXPECT_EQ(MeshOf(*label).vertices(), drawn);
    EXPECT_EQ(label->m_Components.m_Renderer->sharedMaterial(), fonts->m_Fonts[0]->m_Material);
}

TEST_F(LabelTest, AFailedReloadLeavesTheLabelDrawing) {
    CBaseBitmapFont* label = MakeLabel();
    label->SetText("AB", false);
    fonts->m_InitialFontList = {LibraryRecord("<MyFontRoot><SheetDetails")};
    // By the time the broken XML has thrown, the old fonts are gone and the manager is left empty.
    // The label goes on with the mesh and the entry it already holds.
    EXPECT_ANY_THROW(fonts->ScanAndBuild(""));
    EXPECT_TRUE(fonts->m_Fonts.empty());
    EXPECT_EQ(MeshOf(*label).vertexCount(), 8);
    label->Text(label->DefaultText(), true);
    EXPECT_EQ(PenPositions(*label), (std::vector<float>{0, 10}));
}

TEST_F(LabelTest, AReloadWithoutTheScanLeavesLabelsOnTheFirstEntryWithoutLetters) {
    CBaseBitmapFont* label = MakeLabel();
    label->SetText("AB", false);
    fonts->m_ScanViaInspector = false;
    fonts->m_InitialFontList = {LibraryRecord(TestLibrary())};
    // Without the scan flag the entries are created but hold no letters. The label is refreshed
    // onto the first of them, finds neither A nor B, and reports each.
    fonts->ScanAndBuild("");
    EXPECT_EQ(label->m_FontData, fonts->m_Fonts[0]);
    EXPECT_EQ(label->m_Settings.m_FontName, "");
    EXPECT_EQ(w.log().Count(kMissingLetter), 2) << "A and B";
    EXPECT_EQ(MeshOf(*label).vertexCount(), 0);
}

TEST_F(LabelTest, ALabelGeneratedBeforeTheFontsLoadedDrawsAfterTheReload) {
    fonts->Destroy();
    CBaseBitmapFont* label = MakeLabel();
    label->SetText("AB", false);
    EXPECT_FALSE(label->m_FontData);
    EXPECT_EQ(w.log().Count("[ Missing Font on Object Label ]"), 1);

    fonts->m_InitialFontList = {LibraryRecord(TestLibrary())};
    // ScanAndBuild refreshes the labels as well as the fonts: no new SetText is made here, and yet
    // the label finds its font and draws "AB".
    fonts->ScanAndBuild("");
    EXPECT_EQ(label->m_FontData, fonts->m_Fonts[0]);
    EXPECT_EQ(MeshOf(*label).vertexCount(), 8);
}

TEST_F(LabelTest, RefreshSkipsLabelsThatNeverGenerated) {
    CBaseBitmapFont* label = MakeLabel();
    label->m_Settings.m_UnmodifiedText = "AB";
    fonts->RefreshGameObjects();
    EXPECT_FALSE(label->m_Components.m_Filter) << "not generated";
    label->SetText("AB", false);
    // The refresh rebuilds from m_UnmodifiedText, not from the text last set, so three letters are
    // drawn: 3 * 4 = 12 vertices.
    label->m_Settings.m_UnmodifiedText = "ABC";
    fonts->ScanAndRefreshObjectsFromInspector();
    EXPECT_EQ(MeshOf(*label).vertexCount(), 12);
    EXPECT_FALSE(fonts->m_ScanViaInspector);
}

// --- the first generation and set-text messages ----------------------------------------------------------------------

/// Receives a label's set-text messages.
class TextProbe : public Behaviour {
public:
    std::vector<std::string> texts;
    void Got(const std::string& text) { texts.push_back(text); }
};

TEST_F(LabelTest, SetTextRunsItsMessagesWithTheText) {
    w.types().type<TextProbe>("Test.TextProbe").method<&TextProbe::Got>("Got");
    auto* probe = w.Create("Probe")->AddComponent<TextProbe>();
    CBaseBitmapFont* label = MakeLabel();
    ComponentMessenger::MessageData message;
    message.m_Script = Ref<Component>(probe);
    message.SetMethods({"Got"});
    label->m_OnSetTextMessages = {message, message};
    label->m_Scale = 3;
    label->SetText("AB", true);
    EXPECT_EQ(probe->texts, (std::vector<std::string>{"AB", "AB"}));
    EXPECT_EQ(label->m_Scale, 3) << "the label's scale is kept";
    EXPECT_EQ(PenPositions(*label), (std::vector<float>{0, 30}));

    // A scene's message list reaches it by name with a text.
    label->gameObject().SendMessage("SetText", Arg(std::string("C")));
    EXPECT_EQ(label->DefaultText(), "C");
    // Sent by name, the text is the only argument, yet the set-text messages still run, as the
    // probe's last entry shows.
    EXPECT_EQ(probe->texts.back(), "C");
}

TEST_F(LabelTest, TheFirstGenerationRunsOnTheFirstFixedStep) {
    CBaseBitmapFont* label = MakeLabel();
    label->m_Settings.m_UnmodifiedText = "ABC";
    EXPECT_FALSE(label->IsIntialised());
    // Nothing is generated when the component is added. The fixed step does it, so a few frames
    // are run to be sure that one falls within them.
    w.RunFrames(3);
    EXPECT_TRUE(label->IsIntialised());
    EXPECT_EQ(label->DefaultText(), "ABC");
    EXPECT_EQ(MeshOf(*label).vertexCount(), 12);
    EXPECT_TRUE(label->m_Components.m_Renderer->enabled());
}

TEST_F(LabelTest, AnAtSignTextWaitsForTheLocalisationTable) {
    CBaseBitmapFont* label = MakeLabel();
    label->m_Settings.m_UnmodifiedText = "ABD";
    // The leading @ holds the first generation back until a localisation component exists and its
    // table is loaded. The two waits are checked one after the other.
    label->m_Settings.m_DefaultText = "@ABD";
    w.RunSeconds(0.2);
    EXPECT_FALSE(label->IsIntialised()) << "no localisation component";

    // Switched off, so that its own fixed step does not load the (empty) table: the test says when it is loaded.
    auto* localization = w.Create("Localization")->AddComponent<CLocalization>();
    localization->setEnabled(false);
    CLocalization::Instance = localization;
    w.RunSeconds(0.2);
    EXPECT_FALSE(label->IsIntialised()) << "the table is not loaded";
    EXPECT_FALSE(label->m_Components.m_Filter);

    localization->m_DataLoaded = true;
    w.RunFrames(3);
    EXPECT_TRUE(label->IsIntialised());
    EXPECT_EQ(label->DefaultText(), "ABD");
    EXPECT_EQ(MeshOf(*label).vertexCount(), 12);
}

// --- placing the object ---------------------------------------------------------------------------------------------

TEST_F(LabelTest, TheObjectIsPlacedByItsAnchor) {
    // The screen is 2 times the design size, with half sizes 100 and 200. The scaled TopRight is
    // 100 + 10 * 2 = 120 and 200 + 20 * 2 = 240; the plain TopLeft moves outward, -100 - 10 =
    // -110.
    shell->m_UIData.m_CalcPixelWidth = 200;
    shell->m_UIData.m_CalcPixelHeight = 400;
    shell->m_UIData.m_DesignedScreenWidth = 100;
    shell->m_UIData.m_DesignedScreenHeight = 200;
    CCameraScale entry;
    GameObject* cameraObject = w.Create("Camera2D");
    cameraObject->transform().setPosition({5, 6, -10});
    entry.m_Camera = cameraObject->AddComponent<Camera>();
    shell->m_2DCameraArray = {entry};

    using O = enums::_ORIGIN;
    struct Case {
        O anchor;
        bool percentage;
        Vector3 world;
    } cases[] = {
        {O::WorldSpace, false, {7, 8, 0}},   // left where it stands
        {O::Parent, false, {7, 8, 0}},       // left where it stands
        {O::Center, false, {10, 20, 0}},     // the offset
        {O::Center, true, {20, 40, 0}},      // the offset scaled to the screen
        {O::TopLeft, false, {-110, 220, 0}}, // the screen corner and the offset
        {O::TopRight, true, {120, 240, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        CBaseBitmapFont* label = MakeLabel();
        label->transform().setPosition({7, 8, 0});
        label->m_Anchor = c.anchor;
        label->m_PositionAsPercentage = c.percentage;
        label->m_Offset = Vector3(10, 20, 0);
        label->SetText("A", false);
        EXPECT_EQ(label->transform().position(), c.world);
        Object::DestroyImmediate(&label->gameObject());
    }
}

// --- the start-up chain ---------------------------------------------------------------------------------------------

TEST(LabelChain, TheAssetRegistryChainLoadsTheFontsThatLabelsDrawWith) {
    platform::testing::TestWorld w{RegisterAll};
    // The file has to be in place before the scene loads, since the font list refers to it as
    // fonts/test.
    w.WriteDataFile("resources/fonts/test.xml", TestLibrary());
    w.LoadScene(R"({"objects": [
      {"name": "Shell", "components": [{"type": "Game", "fields": {
          "m_LogSettings": {"m_OnScreen": false, "m_LogTypes": 262143}}}]},
      {"name": "Fonts", "components": [{"type": "marlint.UI.CFontManager", "fields": {
          "m_ScanViaInspector": true,
          "m_InitialFontList": [{"m_FontXmlFile": {"asset": "fonts/test"}, "m_AssetName": "test"}]}}]},
      {"name": "Registry", "components": [{"type": "CAssetBundleManager", "fields": {
          "m_FontManager": {"ref": "Fonts"}}}]},
      {"name": "Label", "components": [{"type": "marlint.UI.CBaseBitmapFont", "fields": {
          "m_Settings": {"m_FontName": "Test_10_R", "m_UnmodifiedText": "AB|CD", "m_Alignment": "LEFT"}}}]}
    ]})");
    // The test itself does not call the font manager. The registry component reaches it through
    // its reference while the frames run, and the label then gets its font.
    w.RunSeconds(0.1);
    auto* fonts = w.world().Find("Fonts")->GetComponent<CFontManager>();
    auto* label = w.world().Find("Label")->GetComponent<CBaseBitmapFont>();
    ASSERT_EQ(fonts->m_FontNames, (std::vector<std::string>{"Test_10_R"}));
    EXPECT_EQ(label->m_FontData, fonts->m_Fonts[0]);
    ASSERT_TRUE(label->m_Components.m_Filter);
    EXPECT_EQ(label->m_Components.m_Filter->sharedMesh()->vertexCount(), 16);
}

// --- drawing --------------------------------------------------------------------------------------------------------

/// A sheet whose letter cells are solid colours: A red, B green, C blue (the test font's cells), the rest clear.
std::string ColouredSheet() {
    // The size matches the 128 x 64 sheet of the test font, so the colour cells fall exactly on
    // the letter cells: 10, 12 and 8 pixels wide from x 0, 10 and 22.
    Texture2D sheet(128, 64);
    const auto fill = [&](int x0, int w, Color32 c) {
        for (int y = 0; y < 20; ++y) // cells are 20 rows from the top; texture rows count from the bottom
            for (int x = x0; x < x0 + w; ++x)
                sheet.SetPixel(x, 63 - y, Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1));
    };
    fill(0, 10, Color32(255, 0, 0, 255));
    fill(10, 12, Color32(0, 255, 0, 255));
    fill(22, 8, Color32(0, 0, 255, 255));
    sheet.Apply();
    const std::vector<uint8_t> bytes = sheet.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

TEST(LabelDrawing, QuadsLandWhereTheLayoutPlacesThem) {
    platform::testing::TestWorld w{RegisterAll};
    w.engine().SetScreenSize(64, 64);
    w.WriteDataFile("resources/textures/fonts/test.png", ColouredSheet());
    auto* shell = w.Create("Shell")->AddComponent<Game>();
    Game::m_Instance = Ref<Game>(shell);
    shell->m_LogSettings.m_OnScreen = false;
    auto* fonts = w.Create("Fonts")->AddComponent<CFontManager>();
    fonts->m_ScanViaInspector = true;
    fonts->m_InitialFontList = {LibraryRecord(TestLibrary())};

    GameObject* cameraObject = w.Create("Camera");
    cameraObject->transform().setPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 32; // one world unit per screen pixel
    camera->backgroundColor = Color(0, 0, 0, 1);

    GameObject* go = w.Create("Label");
    go->transform().setPosition({-20, 4, 0});
    auto* label = go->AddComponent<CBaseBitmapFont>();
    label->m_Settings.m_FontName = "Test_10_R";
    label->m_Settings.m_Alignment = enums::_Alignment::LEFT;
    label->m_Settings.m_LetterSpacing = Vector2(0, -24);
    label->m_Settings.m_UnmodifiedText = "AB|C";
    // These frames give the label its first generation, which it needs because ScanAndBuild
    // refreshes only labels that have generated. One more frame after that call draws the rebuilt
    // mesh before the pixels are read.
    w.RunFrames(3);
    fonts->ScanAndBuild(""); // the asset registry's call at the end of its pre-load
    w.RunFrames(1);
    ASSERT_EQ(label->m_Components.m_Filter->sharedMesh()->vertexCount(), 12);

    const platform::Image frame = w.engine().module<RenderModule>()->ReadPixels();
    // World (x, y) is screen pixel (32 + x, 32 - y) from the top left. Each letter covers its stored pen position
    // and advance from the line upward; line 1 stands 24 below line 0.
    const auto pixel = [&](float x, float y) {
        // floor is used instead of a plain cast, since a cast rounds negative coordinates towards
        // zero. The -1 picks the row above the line y: A is probed at (-15, 14), which is column
        // 32 - 15 = 17 and row 32 - 14 - 1 = 17.
        return frame.at(32 + static_cast<int>(std::floor(x)), 32 - static_cast<int>(std::floor(y)) - 1);
    };
    const auto& pens = label->StoredPositions();
    ASSERT_EQ(pens.size(), 3u);
    const Vector3 origin = go->transform().position();
    const float line1 = label->m_Settings.m_LetterSpacing.y;
    // Letters are probed near their middle and the clear spots outside them: B ends at x 2 and the
    // probe to its right is at 6; the second line reaches up to y 0 and the first stands on 4, so
    // y 2 lies between them.
    struct Probe {
        const char* what;
        float x, y;
        Color32 expected;
    } probes[] = {
        {"A", origin.x + pens[0].x + 5, origin.y + 10, Color32(255, 0, 0, 255)},
        {"B", origin.x + pens[1].x + 6, origin.y + 10, Color32(0, 255, 0, 255)},
        {"C on the second line", origin.x + pens[2].x + 4, origin.y + line1 + 10, Color32(0, 0, 255, 255)},
        {"right of B", origin.x + pens[1].x + 16, origin.y + 10, Color32(0, 0, 0, 255)},
        {"above the first line", origin.x + 5, origin.y + 24, Color32(0, 0, 0, 255)},
        {"between the lines", origin.x + 5, origin.y - 2, Color32(0, 0, 0, 255)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const Color32 got = pixel(p.x, p.y);
        // A margin of 8 out of 255 allows for small rounding differences while still telling the
        // full colours apart; alpha is not compared.
        EXPECT_NEAR(got.r, p.expected.r, 8);
        EXPECT_NEAR(got.g, p.expected.g, 8);
        EXPECT_NEAR(got.b, p.expected.b, 8);
    }
}

} // namespace
