/*
 * Turns a label's text into positioned, coloured letter quads. Generate is the main path: it finds
 * the letters, localises the unmodified text, strips colour tags, requests quads, lays the text
 * out, colours it, anchors the object and rebuilds the mesh. Layout has two stages: LayOutLines
 * measures lines and stores a slot for each placed character, and PositionQuads turns the slots
 * into quads. Quads are indexed by character of the stripped text, while m_PlacedIndex leads from
 * a character to its slot. SetText and the first fixed step both end in Generate.
 */
#include "presentation/text/bitmap_font.h"

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "foundation/messages/message_data.h"
#include "platform/camera.h"
#include "platform/culture.h"
#include "platform/render.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/mesh/quad_object.h"
#include "presentation/mesh/shared_mesh.h"
#include "presentation/text/font_modifier.h"
#include "presentation/text/localization.h"
#include "presentation/text/text_units.h"

#include <algorithm>
#include <optional>

using platform::Color;
using platform::Vector2;
using platform::Vector3;

namespace marlint::UI {

namespace {

// The bar breaks a line just as a newline does, so neither can appear as a letter.
bool IsLineBreak(char16_t c) {
    return c == u'|' || c == u'\n';
}

// An underscore is given the width of a space in the layout. Whether something is drawn there
// still depends on the font having a letter for it.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'_';
}

/// The three numbers of a colour tag's text ("255,0,0"); none when they do not read.
std::optional<Vector3> ReadTagNumbers(std::u16string_view units) {
    const std::string text = TextUnits::ToUtf8(units);
    float values[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        // After the last number start lies one past the end, which catches missing numbers: in
        // "255,0" the third turn begins with start 6 in a text of size 5. A fourth number would be
        // ignored.
        if (start > text.size()) return std::nullopt;
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (!platform::TryParseFloat(std::string_view(text).substr(start, comma - start), values[k]))
            return std::nullopt;
        start = comma + 1;
    }
    return Vector3(values[0], values[1], values[2]);
}

} // namespace

CBaseBitmapFont::CBaseBitmapFont() : m_CustomFontData(std::make_shared<CFontManager::CFontData>()) {
    // A label starts with an empty entry of its own, as a label loaded from a scene does, so that the first
    // generation takes the manager's entry of its font name (the names differ) and the sprite-atlas mode has an
    // entry to find its letters through.
    m_FontData = std::make_shared<CFontManager::CFontData>();
}

// --- engine moments -------------------------------------------------------------------------------------------------

void CBaseBitmapFont::Start() {
    // Arms one generation for FixedUpdate, which counts this down.
    m_FreshInstall = 1;
    m_OriginalScale = 1;
}

void CBaseBitmapFont::FixedUpdate() {
    if (m_FreshInstall <= 0) return;
    Game::m_Instance.get()->CheckOrientation();
    const std::string& text = m_Settings.m_DefaultText;
    // A leading '@' marks the rest as a localisation key, so "@play" looks up "play". Until the
    // localisation data is loaded neither branch runs and the counter is not spent, so the next
    // fixed step tries again.
    if (text.empty() || text.front() != '@') {
        Generate(false, true, true);
        --m_FreshInstall;
    } else if (CLocalization* localization = CLocalization::Instance.get().get();
               localization && localization->DataLoaded()) {
        m_Settings.m_DefaultText = localization->Get(text.substr(1));
        Text(m_Settings.m_DefaultText, true);
        Generate(false, true, true);
        --m_FreshInstall;
    }
    if (platform::MeshRenderer* renderer = gameObject().GetComponent<platform::MeshRenderer>())
        renderer->setEnabled(true);
}

// --- the text -------------------------------------------------------------------------------------------------------

void CBaseBitmapFont::SetText(const std::string& text, bool /*forceUpdate*/) {
    // Text resets m_Scale to m_OriginalScale when the text differs, so the current scale is saved
    // here and put back. Generate then calls Text with m_DefaultText itself, which cannot differ,
    // and the scale survives.
    const float scale = m_Scale;
    m_Settings.m_UnmodifiedText = text;
    Text(text, true);
    m_Scale = scale;
    // Text sets this factor only when a line is too wide and never returns it to 1, so a shrink
    // found for an earlier text would otherwise carry over.
    m_FitToScaleScale = 1;
    Generate(false, true, true);
    // Sent after the generation, also when that ended early for want of a font.
    Util::ProcessMessages(m_OnSetTextMessages, text);
}

void CBaseBitmapFont::SetText(const std::string& text) {
    SetText(text, false);
}

// The argument is only compared. What gets laid out is m_Settings.m_DefaultText, which Generate
// fills in before its own call.
void CBaseBitmapFont::Text(const std::string& text, bool forceUpdate) {
    const bool differs = text != m_Settings.m_DefaultText;
    if (!differs && !forceUpdate) return;
    if (differs) m_Scale = m_OriginalScale;
    if (m_ScaleAsPercentage) {
        const CUIData& ui = Game::m_Instance.get()->m_UIData;
        // Height alone decides the factor, so letters keep their proportions: a view height of 960
        // against a designed 1920 gives 0.5.
        m_PercentageScale = ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
    } else {
        m_PercentageScale = m_OriginalScale;
    }
    m_Dirty = true;
    PlaceQuads();
    if (m_Settings.m_ScaleToFit && !m_Strings.empty()) {
        // Only the first line is measured. A width of 400 with a maximum of 300 stores 0.75, which
        // Generate later sets as the object's local scale.
        const float width = m_Strings.front().m_PixelWidth;
        if (width > m_Settings.m_MaxWordWrapWidth) m_FitToScaleScale = m_Settings.m_MaxWordWrapWidth / width;
    }
}

void CBaseBitmapFont::Generate(bool forceUpdate, bool /*updateUV*/, bool stripColourData) {
    UIQuadObject& quad = *InternalQuadData();
    quad.m_GameObject = &gameObject();
    DeleteObject();

    // Without a manager the label has no font and draws nothing. With one, a label without an entry (one that
    // generated before the fonts were loaded) takes the manager's entry of its name, so that the regeneration
    // after a font reload brings it back.
    const CFontManager* manager = CFontManager::Instance.get().get();
    if (!manager) {
        m_FontData.reset();
        Util::Log(this, "[ Missing Font Manager ]", &gameObject(), Logging::General);
        // A forced call carries on, and ends at the missing font check below unless the label has
        // custom letters.
        if (!forceUpdate) {
            ClearDrawnMesh();
            return;
        }
    }

    const bool spriteAtlas = m_TextureFontOverride.m_ScanSpriteAtlas;
    // The letters come either from the manager's font or from single images in the sprite atlas.
    // In atlas mode without a folder, the letters built earlier stay in use.
    if (!spriteAtlas) {
        if (manager) ResolveLibraryFont(*manager, forceUpdate);
    } else if (!m_TextureFontOverride.m_FontFolder.empty()) {
        BuildSpriteAtlasLetters();
    }
    const bool customLetters =
        m_CustomFontData && m_CustomFontData->m_BaseFontData && !m_CustomFontData->m_BaseFontData->m_LetterData.empty();
    if (!m_FontData && !customLetters) {
        Util::Log(this, "[ Missing Font on Object " + gameObject().name + " ]", &gameObject(), Logging::General);
        ClearDrawnMesh();
        return;
    }

    quad.GetComponents();
    if (platform::MeshRenderer* renderer = m_Components.m_Renderer.get()) {
        // The material has to come from the same source as the letters, since their texture
        // coordinates refer to that source's texture.
        const std::shared_ptr<CFontManager::CFontData>& letters = spriteAtlas ? m_CustomFontData : m_FontData;
        if (letters && letters->m_Material) renderer->setSharedMaterial(letters->m_Material);
    }

    CLocalization* localization = CLocalization::Instance.get().get();
    // Each generation starts again from the unmodified text, because stripping rewrites
    // m_DefaultText and a second pass over the result would find no tags left.
    m_Settings.m_DefaultText =
        localization ? localization->Get(m_Settings.m_UnmodifiedText) : m_Settings.m_UnmodifiedText;
    if (stripColourData) StripColourTags();

    // Requested after stripping, so tags get no quads, and counted in UTF-16 units as the layout
    // does. Counting UTF-8 bytes would give a character such as "é" two quads.
    quad.AddQuads(static_cast<int>(TextUnits::FromUtf8(m_Settings.m_DefaultText).size()));
    if (!m_Settings.m_UnmodifiedText.empty()) Text(m_Settings.m_DefaultText, true);
    // Has to follow the layout, which enables and disables quads: the override colours are
    // numbered over the enabled ones.
    ApplyColours();

    if (Game* shell = Game::Instance()) {
        PlaceObject(*shell);
        // Written at factor 1 as well, so a label whose new text fits goes back to full size.
        if (m_Settings.m_ScaleToFit) transform().setLocalScale(Vector3(m_FitToScaleScale, m_FitToScaleScale, 1));
    }
    // Comes after layout, colours and placement, so the rebuild sees the finished quads.
    if (stripColourData) quad.Rebuild(false);
    Util::ProcessMessages(m_OnUpdateMessages, static_cast<platform::Component*>(nullptr));
}

void CBaseBitmapFont::ResolveLibraryFont(const CFontManager& manager, bool forceUpdate) {
    // An entry that a reload dropped is replaced by the new entry of the same name.
    const bool dropped = m_FontData && manager.ReloadCount() > 0 && !manager.Holds(m_FontData);
    // A matching entry is kept as it is. A forced call, no entry, a changed font name or a dropped
    // entry leads to a new lookup.
    if (forceUpdate || !m_FontData || m_FontData->m_Name != m_Settings.m_FontName || dropped) {
        m_FontData = manager.Get(m_Settings.m_FontName);
        // An unknown name falls back to the manager's first font. The setting itself is rewritten,
        // so later generations match at once and the name asked for at first is not kept.
        if (!m_FontData && !manager.m_Fonts.empty() && manager.m_Fonts.front()) {
            m_Settings.m_FontName = manager.m_Fonts.front()->m_Name;
            m_FontData = manager.Get(m_Settings.m_FontName);
        }
    }
    // An entry without a material is asked for once more by name. The result may be null, which
    // Generate checks for afterwards.
    if (m_FontData && !m_FontData->m_Material) m_FontData = manager.Get(m_Settings.m_FontName);
}

void CBaseBitmapFont::BuildSpriteAtlasLetters() {
    if (!m_CustomFontData) m_CustomFontData = std::make_shared<CFontManager::CFontData>();
    if (!m_CustomFontData->m_BaseFontData) m_CustomFontData->m_BaseFontData = std::make_shared<CBaseFontLibraryData>();
    CBaseFontLibraryData& library = *m_CustomFontData->m_BaseFontData;
    // Emptied first, since this runs on each generation with a folder and would otherwise collect
    // duplicates. Without an atlas manager the label is left with no custom letters.
    library.m_LetterData.clear();
    library.m_Data.m_UsableCharacters.clear();
    const ostrik::CAtlasManager* atlas = ostrik::CAtlasManager::Instance();
    if (!atlas) return;
    // Only codes 0 to 254 are tried, each as an image named after its character. The folder is
    // joined on directly and needs its own separator: with "digits/", code 55 asks for
    // "digits/7.png".
    for (int code = 0; code < 255; ++code) {
        const std::string character = TextUnits::ToUtf8(static_cast<char16_t>(code));
        const std::shared_ptr<ostrik::CImageData> image =
            atlas->Get(m_TextureFontOverride.m_FontFolder + character + ".png");
        if (!image) continue;
        library.m_Data.m_UsableCharacters += character;
        auto letter = std::make_shared<Letter>();
        const ostrik::CImageMetaData& meta = image->m_MetaData;
        letter->m_Code = code;
        letter->m_Left = meta.m_UV.x;
        letter->m_Bottom = meta.m_UV.y;
        letter->m_Right = meta.m_UV.z;
        letter->m_Top = meta.m_UV.w;
        // LayOutLines reads z as the letter's width and w as its height, so the trimmed size goes
        // there.
        letter->m_ActualArea =
            platform::Vector4(meta.m_Position.x, meta.m_Position.y, meta.m_TrimSize.x, meta.m_TrimSize.y);
        letter->m_LetterArea = platform::Vector4(0, 0, meta.m_TrimSize.x, meta.m_TrimSize.y);
        library.m_LetterData.push_back(std::move(letter));
        // One material serves the whole label and the last image found decides it, so the letter
        // images of a folder need to lie on the same sheet.
        m_CustomFontData->m_Material = image->m_SheetData ? image->m_SheetData->m_Material : nullptr;
    }
}

// --- colour tags ----------------------------------------------------------------------------------------------------

void CBaseBitmapFont::StripColourTags() {
    m_ColourChangePositionIDs.clear();
    std::u16string text = TextUnits::FromUtf8(m_Settings.m_DefaultText);
    const Color own = m_ColourAndMaterial.m_Colour;
    int spaces = 0;
    bool open = false;
    CColourPositionID opened;
    // Comparing i + 1 with the size keeps an empty text out of the loop; size() - 1 would wrap
    // around. It also makes text[i + 1] valid throughout.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u' ') ++spaces;
        // A second "[#" before any "#]" takes the place of the first, whose characters then stay
        // in the text.
        if (text[i] == u'[' && text[i + 1] == u'#') {
            opened = CColourPositionID();
            opened.m_StartID = static_cast<int>(i);
            opened.m_SpaceOffset = spaces;
            open = true;
        } else if (text[i] == u'#' && text[i + 1] == u']' && open) {
            CColourPositionID tag = opened;
            open = false;
            // In "[#]" both marks share one '#': first would be 2 while i is 1, and the test below
            // keeps the unsigned length from wrapping.
            const std::size_t first = static_cast<std::size_t>(tag.m_StartID) + 2;
            const std::optional<Vector3> rgb =
                first <= i ? ReadTagNumbers(std::u16string_view(text).substr(first, i - first)) : std::nullopt;
            if (!rgb) continue; // stays in the text as written
            // "[#-1,-1,-1#]" switches back to the label's own colour. Other tags give red, green
            // and blue from 0 to 255 and keep the label's alpha.
            if (rgb->x == -1 && rgb->y == -1 && rgb->z == -1)
                tag.m_Colour = own;
            else
                tag.m_Colour = Color(rgb->x / 255.0f, rgb->y / 255.0f, rgb->z / 255.0f, own.a);
            const int close = static_cast<int>(i) + 1; // the "]"
            // This lies one past the character after the tag, so m_Length is one more than the tag
            // itself, and the erase and the running total below each take that 1 off again.
            tag.m_EndID = close + 2;
            tag.m_Length = tag.m_EndID - tag.m_StartID;
            m_ColourChangePositionIDs.push_back(tag);
        }
    }
    if (m_ColourChangePositionIDs.empty()) return;

    // Erased from the last tag to the first, so the start positions of the tags still to be erased
    // stay valid.
    for (auto it = m_ColourChangePositionIDs.rbegin(); it != m_ColourChangePositionIDs.rend(); ++it)
        text.erase(static_cast<std::size_t>(it->m_StartID), static_cast<std::size_t>(it->m_Length - 1));
    int removed = 0;
    for (CColourPositionID& tag : m_ColourChangePositionIDs) {
        // Converts the start to the stripped text, less the spaces before it. In "A [#255,0,0#]B"
        // the tag starts at 2 after one space, giving 1; ApplyColours adds the space back and
        // colours from index 2, the "B" of "A B".
        tag.m_CalculatedStart = tag.m_StartID - removed - tag.m_SpaceOffset;
        removed += tag.m_Length - 1;
    }
    m_Settings.m_DefaultText = TextUnits::ToUtf8(text);
}

void CBaseBitmapFont::ApplyColours() {
    UIQuadObject& quad = *InternalQuadData();
    if (m_ColourChangePositionIDs.empty()) {
        quad.EnableColourOverride(false, 0);
        return;
    }
    // The mesh builder takes one override colour per enabled quad, in quad order; quad i is character i, and a tag
    // colours the characters from the one that followed it in the text (its calculated start plus the spaces
    // counted before it), whichever quads are disabled in between.
    const int count = static_cast<int>(quad.m_Quads.size());
    quad.EnableColourOverride(true, count);
    int enabled = 0;
    for (int i = 0; i < count; ++i) {
        if (!quad.m_Quads[static_cast<std::size_t>(i)].m_Enabled) continue;
        Color colour = m_ColourAndMaterial.m_Colour;
        // Tags are stored in text order, so the last one starting at or before i wins, and
        // characters ahead of the first tag keep the label's own colour.
        for (const CColourPositionID& tag : m_ColourChangePositionIDs)
            if (i >= tag.m_CalculatedStart + tag.m_SpaceOffset) colour = tag.m_Colour;
        // In "A|B" the bar's quad is disabled, so "B" is quad 2 but takes override colour 1.
        quad.UpdateQuadColour(enabled++, colour);
    }
}

// --- layout ---------------------------------------------------------------------------------------------------------

std::shared_ptr<CBaseBitmapFont::Letter> CBaseBitmapFont::FindLetter(int code) const {
    // Required in atlas mode too, so a label whose entry was reset for want of a manager finds no
    // letters in either mode.
    if (!m_FontData) return nullptr;
    const std::shared_ptr<CFontManager::CFontData>& letters =
        m_TextureFontOverride.m_ScanSpriteAtlas ? m_CustomFontData : m_FontData;
    if (!letters || !letters->m_BaseFontData) return nullptr;
    return letters->m_BaseFontData->FindLetter(code);
}

// True only above the limit: with a limit of 2, LayOutLines stops after closing two lines and adds
// the remainder as a third.
bool CBaseBitmapFont::MaxSplitLinesReached() const {
    return m_Settings.m_MaxSplitLines < static_cast<float>(m_Strings.size());
}

// The same width the layout gives a space, without the padding that follows it.
float CBaseBitmapFont::GetSpaceWidth() const {
    return m_Settings.m_SpaceMultiplier * LayoutScale();
}

// Measures the first line only, as scale to fit does, and gives 0 before any layout.
float CBaseBitmapFont::GetStringPixelWidth() const {
    return m_Strings.empty() ? 0.0f : m_Strings.front().m_PixelWidth;
}

void CBaseBitmapFont::PlaceQuads() {
    const std::u16string text = TextUnits::FromUtf8(m_Settings.m_DefaultText);
    // An empty text clears nothing and places nothing.
    if (text.empty()) {
        m_Dirty = false;
        return;
    }
    // The measured lines are kept until Text marks them dirty, while the quads are positioned on
    // each call.
    if (m_Dirty) LayOutLines(text);
    PositionQuads(text);
}

// Walks the text once, moving a pen along the current line. Placed characters get a slot in
// m_StoredPositions and m_StoredSizes; breaks, and the spaces that wrap a line, keep -1 in
// m_PlacedIndex. Finished lines go to m_Strings, with their first character in m_LineStarts.
void CBaseBitmapFont::LayOutLines(const std::u16string& text) {
    m_Strings.clear();
    m_StoredPositions.clear();
    m_StoredSizes.clear();
    m_LineStarts.clear();
    m_PlacedIndex.assign(text.size(), -1);

    const CFontSettings& s = m_Settings;
    const float scale = LayoutScale();
    const float padding = s.m_Padding * scale;
    CBaseFontModifier* modifier = m_FontModifiers.empty() ? nullptr : m_FontModifiers.front().get();
    const int length = static_cast<int>(text.size());

    // pen is where the next character goes and sum is the width collected for the current line;
    // both restart at 0 with a new line.
    float pen = 0;
    float sum = 0;
    float advance = 0;
    int lineStart = 0;
    const auto closeLine = [&](int end) {
        CStringData line;
        line.m_Text = TextUnits::ToUtf8(std::u16string_view(text).substr(static_cast<std::size_t>(lineStart),
                                                                         static_cast<std::size_t>(end - lineStart)));
        line.m_Length = end - lineStart;
        // A line of one character takes its stored width, without the overlap already subtracted
        // from sum, or 0 if it was not placed. Longer lines drop the padding after their last
        // character.
        if (line.m_Length == 1) {
            const int placed = m_PlacedIndex[static_cast<std::size_t>(lineStart)];
            line.m_PixelWidth = placed >= 0 ? m_StoredSizes[static_cast<std::size_t>(placed)].x : 0.0f;
        } else {
            line.m_PixelWidth = sum - padding;
        }
        m_Strings.push_back(std::move(line));
        m_LineStarts.push_back(lineStart);
    };
    const auto failed = [&] { Util::Log(this, "Failed String: " + s.m_DefaultText, &gameObject(), Logging::General); };

    for (int i = 0; i < length; ++i) {
        const char16_t c = text[static_cast<std::size_t>(i)];
        bool placed = true;
        if (IsLineBreak(c)) {
            placed = false;
            advance = 0;
        } else if (IsSpace(c)) {
            // A line wraps at the first space after the pen has passed the limit, never inside a
            // word, so it can be wider than the limit. With a limit of 100, a space at 60 is kept
            // and one at 130 becomes the break. A limit of 0 turns wrapping off.
            if (s.m_MaxWordWrapWidth > 0 && pen > s.m_MaxWordWrapWidth && !s.m_ScaleToFit)
                placed = false;
            else
                advance = s.m_SpaceMultiplier * scale;
        } else {
            m_PreviousLetter = m_TempLetter;
            m_TempLetter = FindLetter(c);
            if (m_TempLetter) {
                if (const CBaseFontModifier::CSymbolData* symbol = modifier ? modifier->GetSymbolData(c) : nullptr) {
                    // The symbol's width goes into this label's copy of the letter; the font's own record stays
                    // as it is for every other label.
                    auto changed = std::make_shared<Letter>(*m_TempLetter);
                    const float width = (symbol->m_ImageData ? symbol->m_ImageData->m_MetaData.m_TrimSize.x : 0.0f) *
                                        symbol->m_OriginalScale;
                    changed->m_PreviousOverlap = 0;
                    changed->m_ActualArea.z = width;
                    // Subtracting a negative overlap further down moves the pen to the right, in
                    // addition to the advance.
                    changed->m_OverlapWidth = -width;
                    m_TempLetter = std::move(changed);
                }
                advance = m_TempLetter->m_ActualArea.z * scale * m_SizeScale.x;
            } else {
                // The character still takes a slot, as wide as the last advance set, and
                // PositionQuads disables its quad.
                ReportMissingLetter(c);
            }
        }

        if (placed) {
            // Slots are numbered without gaps: "AB|C" gives 0, 1, -1, 2.
            m_PlacedIndex[static_cast<std::size_t>(i)] = static_cast<int>(m_StoredPositions.size());
            m_StoredPositions.emplace_back(pen, 0.0f, 0.0f);
            const float height =
                m_TempLetter ? m_TempLetter->m_ActualArea.w * scale * s.m_LetterScaleY : s.m_LetterScaleY;
            m_StoredSizes.emplace_back(advance, height);
            sum += advance + padding;
        }
        pen += advance + padding;
        if (m_TempLetter) {
            const float overlap =
                static_cast<float>(m_TempLetter->m_PreviousOverlap + m_TempLetter->m_OverlapWidth) * scale;
            pen -= overlap;
            sum -= overlap;
        }

        // A break as the very first character closes no line; it stays in the first line,
        // unplaced. Otherwise the break belongs to neither line, since the closed one ends before
        // it and the next starts after it.
        if (!placed && i != 0) {
            closeLine(i);
            lineStart = i + 1;
            pen = 0;
            sum = 0;
            // With a limit of 2, "a|b|c" shows "a" and "b": the second break ends the walk and "c"
            // stays unplaced. A limit of 0 means no limit.
            if (s.m_MaxSplitLines > 0 && static_cast<float>(m_Strings.size()) >= s.m_MaxSplitLines) {
                failed();
                break;
            }
        }
        // A text of exactly kMaxLayoutCharacters passes; the walk is cut off only when more
        // characters would follow.
        if (i + 1 >= kMaxLayoutCharacters && i + 1 < length) {
            failed();
            break;
        }
    }
    // The rest of the text is the last line: unwalked characters stay in it unplaced, and a text that ends with a
    // break gets an empty last line.
    closeLine(length);

    // Called once the lines are complete and before PositionQuads reads them.
    if (modifier) modifier->CheckAndUpdate(this);
}

void CBaseBitmapFont::PositionQuads(const std::u16string& text) {
    UIQuadObject& quad = *InternalQuadData();
    const int quads = static_cast<int>(quad.m_Quads.size());
    // Text can run before Generate has matched the quads to a new text, as it does from
    // FixedUpdate, so indices stop at the smaller of the two counts.
    const int known = std::min(quads, static_cast<int>(m_PlacedIndex.size()));
    for (int i = 0; i < known; ++i)
        if (m_PlacedIndex[static_cast<std::size_t>(i)] < 0) quad.m_Quads[static_cast<std::size_t>(i)].m_Enabled = false;

    const float scale = LayoutScale();
    float shift = 0;
    float width = 0;
    // m_Strings is a registered field and m_LineStarts is not, so the loop is bounded by both
    // sizes.
    for (std::size_t line = 0; line < m_Strings.size() && line < m_LineStarts.size(); ++line) {
        const float lineWidth = m_Strings[line].m_PixelWidth;
        // The label's origin becomes the left end, the middle or the right end of each line: a
        // width of 120 shifts by 0, -60 or -120.
        switch (m_Settings.m_Alignment) {
        case enums::_Alignment::LEFT:
            shift = 0;
            break;
        case enums::_Alignment::CENTER:
            shift = -lineWidth / 2;
            break;
        case enums::_Alignment::RIGHT:
            shift = -lineWidth;
            break;
        }
        const int start = m_LineStarts[line];
        for (int j = 0; j < m_Strings[line].m_Length; ++j) {
            const int k = start + j;
            if (k >= known || k >= static_cast<int>(text.size())) continue;
            const int placed = m_PlacedIndex[static_cast<std::size_t>(k)];
            if (placed < 0 || placed >= static_cast<int>(m_StoredPositions.size())) continue;
            CSingleQuadData& q = quad.m_Quads[static_cast<std::size_t>(k)];
            // Looked up afresh from the font, so a symbol's changed width reaches the quad only
            // through the stored size.
            const std::shared_ptr<Letter> letter = FindLetter(text[static_cast<std::size_t>(k)]);
            if (!letter) {
                q.m_Enabled = false;
                continue;
            }
            q.m_Enabled = true;
            const Vector3& stored = m_StoredPositions[static_cast<std::size_t>(placed)];
            const Vector2& size = m_StoredSizes[static_cast<std::size_t>(placed)];
            // The first line stays at height 0 and later ones move by the spacing: with -40 the
            // third line lies at -80, before the letter's own offset.
            const Vector3 position(stored.x + shift,
                                   m_Settings.m_LetterSpacing.y * static_cast<float>(line) + letter->m_Offset.y * scale,
                                   0);
            quad.SetQuadPosition(k, position);
            quad.SetUV(k, letter->m_Left, letter->m_Top, letter->m_Right, letter->m_Bottom);
            quad.SetQuadSizeLetter(k, size.x, size.y / 2);
            width += position.x;
        }
    }
    float height = 0;
    for (const Vector2& size : m_StoredSizes)
        height = std::max(height, size.y);
    quad.m_RenderedSize = Vector2(width, height);
    m_Dirty = false;
}

void CBaseBitmapFont::ReportMissingLetter(int code) {
    const std::shared_ptr<CFontManager::CFontData>& font =
        m_TextureFontOverride.m_ScanSpriteAtlas ? m_CustomFontData : m_FontData;
    // The reported codes belong to one font. A different font, or one that no longer exists and
    // locks to null, clears them, so a missing code is logged once per font in use and not on
    // every layout.
    if (m_ReportedFont.lock() != font) {
        m_ReportedMissing.clear();
        m_ReportedFont = font;
    }
    if (std::find(m_ReportedMissing.begin(), m_ReportedMissing.end(), code) != m_ReportedMissing.end()) return;
    m_ReportedMissing.push_back(code);
    Util::Log(this, "[ Error: Cannot Find Letter Or Missing Font ( " + gameObject().name + " ) ]", &gameObject(),
              Logging::BitmapFont);
}

// --- placement ------------------------------------------------------------------------------------------------------

void CBaseBitmapFont::PlaceObject(Game& shell) {
    using A = enums::_ORIGIN;
    // Parent leaves the object where it is; world space computes the anchor position and leaves it unused, so the
    // camera is not needed for either.
    if (m_Anchor == A::Parent || m_Anchor == A::WorldSpace) return;
    UIQuadObject& quad = *InternalQuadData();
    const CUIData& ui = shell.m_UIData;
    // The anchors that get this far need a first 2D camera entry, as at(0) throws on an empty
    // list.
    const Vector3 camera = shell.m_2DCameraArray.at(0).m_Camera->transform().position();
    Vector3 offset = m_Offset;
    // Offsets are given for the designed screen: 100 on a width of 1080 becomes 50 on a view of
    // 540. Inherited is left out because its computed position is scaled in its own case below.
    if (m_Anchor != A::Inherited && m_PositionAsPercentage) {
        offset.x *= ui.m_CalcPixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
        offset.y *= ui.m_CalcPixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
    }
    Vector3 position(0, 0, 0);
    quad.CalcAnchorPosition(position, offset, camera);
    switch (m_Anchor) {
    case A::Center:
        transform().setPosition(position + offset);
        break;
    case A::Inherited:
        // Scaled by the measured pixel size here, where the offset above uses the computed view
        // size.
        if (m_PositionAsPercentage) {
            position.x *= ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
            position.y *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
        }
        transform().setLocalPosition(position);
        break;
    default:
        transform().setPosition(position);
        break;
    }
}

// Without this, a label that has lost its font would go on showing the last mesh it built.
void CBaseBitmapFont::ClearDrawnMesh() {
    if (platform::MeshFilter* filter = m_Components.m_Filter.get())
        mesh_sharing::WriteSharedMesh(*filter, [](platform::Mesh& mesh) { mesh.Clear(); });
}

} // namespace marlint::UI

// m_PlacedIndex, m_LineStarts and the record of reported letters are not registered: the next
// layout builds the first two again, and the last only limits logging.
void RegisterBitmapFontTypes(platform::TypeRegistry& reg) {
    using marlint::UI::CBaseBitmapFont;
    using Settings = CBaseBitmapFont::CFontSettings;
    using Overrides = CBaseBitmapFont::CTextureFontOverrides;
    using Line = CBaseBitmapFont::CStringData;
    using Tag = CBaseBitmapFont::CColourPositionID;
    reg.record<Settings>("marlint.UI.CBaseBitmapFont.CFontSettings")
        .field("m_FontName", &Settings::m_FontName)
        .field("m_UnmodifiedText", &Settings::m_UnmodifiedText)
        .field("m_Alignment", &Settings::m_Alignment)
        .field("m_DefaultText", &Settings::m_DefaultText)
        .field("m_Padding", &Settings::m_Padding)
        .field("m_SpaceMultiplier", &Settings::m_SpaceMultiplier)
        .field("m_MaxWordWrapWidth", &Settings::m_MaxWordWrapWidth)
        .field("m_MaxSplitLines", &Settings::m_MaxSplitLines)
        .field("m_LetterScaleX", &Settings::m_LetterScaleX)
        .field("m_LetterScaleY", &Settings::m_LetterScaleY)
        .field("m_LetterSpacing", &Settings::m_LetterSpacing)
        .field("m_ScaleToFit", &Settings::m_ScaleToFit);
    reg.record<Overrides>("marlint.UI.CBaseBitmapFont.CTextureFontOverrides")
        .field("m_ScanSpriteAtlas", &Overrides::m_ScanSpriteAtlas)
        .field("m_FontFolder", &Overrides::m_FontFolder);
    reg.record<Line>("marlint.UI.CBaseBitmapFont.CStringData")
        .field("m_Text", &Line::m_Text)
        .field("m_Length", &Line::m_Length)
        .field("m_PixelWidth", &Line::m_PixelWidth);
    reg.record<Tag>("marlint.UI.CBaseBitmapFont.CColourPositionID")
        .field("m_SpaceOffset", &Tag::m_SpaceOffset)
        .field("m_StartID", &Tag::m_StartID)
        .field("m_EndID", &Tag::m_EndID)
        .field("m_Length", &Tag::m_Length)
        .field("m_CalculatedStart", &Tag::m_CalculatedStart)
        .field("m_Colour", &Tag::m_Colour);
    // SetText has two overloads, so the cast at the end picks the one taking only a string; its
    // plain address would be ambiguous.
    reg.type<CBaseBitmapFont>("marlint.UI.CBaseBitmapFont")
        .base<Sorvane::Components::CBitmapFontNode>()
        .field("m_Settings", &CBaseBitmapFont::m_Settings)
        .field("m_TextureFontOverride", &CBaseBitmapFont::m_TextureFontOverride)
        .field("m_OnSetTextMessages", &CBaseBitmapFont::m_OnSetTextMessages)
        .field("m_FontData", &CBaseBitmapFont::m_FontData)
        .field("m_CustomFontData", &CBaseBitmapFont::m_CustomFontData)
        .field("m_FontModifiers", &CBaseBitmapFont::m_FontModifiers)
        .field("m_SelectedIndex", &CBaseBitmapFont::m_SelectedIndex)
        .field("m_FreshInstall", &CBaseBitmapFont::m_FreshInstall)
        .field("m_ColourChangePositionIDs", &CBaseBitmapFont::m_ColourChangePositionIDs)
        .field("m_OriginalScale", &CBaseBitmapFont::m_OriginalScale)
        .field("m_Strings", &CBaseBitmapFont::m_Strings)
        .field("m_TextureName", &CBaseBitmapFont::m_TextureName)
        .field("m_Dirty", &CBaseBitmapFont::m_Dirty)
        .field("m_ZOverride", &CBaseBitmapFont::m_ZOverride)
        .field("m_SizeScale", &CBaseBitmapFont::m_SizeScale)
        .field("m_PercentageScale", &CBaseBitmapFont::m_PercentageScale)
        .field("m_StoredPositions", &CBaseBitmapFont::m_StoredPositions)
        .field("m_StoredSizes", &CBaseBitmapFont::m_StoredSizes)
        .field("m_TempLetter", &CBaseBitmapFont::m_TempLetter)
        .field("m_PreviousLetter", &CBaseBitmapFont::m_PreviousLetter)
        .field("m_FitToScaleScale", &CBaseBitmapFont::m_FitToScaleScale)
        .method<static_cast<void (CBaseBitmapFont::*)(const std::string&)>(&CBaseBitmapFont::SetText)>("SetText");
}
