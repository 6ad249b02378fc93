/*
 * Turns the XML text of a font library into letter records with ready texture coordinates, and
 * looks letters up by character code. LoadFontDataFromXml does the whole job in one call: it
 * parses the text through LoadXmlDataFile, finds the details element, picks one font by index and
 * converts its child elements. The parsed document is shared state that lives only between
 * LoadXmlDataFile and the end of a load, so FontCount works after LoadXmlDataFile but throws once
 * LoadFontDataFromXml has run. The last function registers the data types and their fields for
 * reflection.
 */
#include "presentation/text/font_library.h"

#include "foundation/util/util.h"
#include "platform/culture.h"
#include "presentation/text/text_units.h"

#include <stdexcept>

namespace marlint::UI {

namespace {

/// The details element of a parsed library: the root's first child whose name contains "details".
platform::XmlNode DetailsOf(const platform::XmlDocument& document) {
    const platform::XmlNode root = Util::GetNode(document.Node(), "root");
    if (!root) throw std::runtime_error("the font library has no root element");
    const platform::XmlNode details = Util::GetNode(root, "details");
    if (!details) throw std::runtime_error("the font library has no details element");
    return details;
}

} // namespace

// Parses into a local document and stores it only on success, so a failed parse called directly
// leaves an earlier document in place.
void CBaseFontLibraryData::LoadXmlDataFile(const std::string& xml) {
    auto document = std::make_shared<platform::XmlDocument>();
    if (!document->LoadXml(xml))
        throw std::runtime_error("the font library is no XML document: " + document->lastError());
    m_XmlDocument = std::move(document);
}

int CBaseFontLibraryData::FontCount() const {
    if (!m_XmlDocument) throw std::runtime_error("no font library is loaded");
    return static_cast<int>(DetailsOf(*m_XmlDocument).ChildNodes().size());
}

void CBaseFontLibraryData::LoadFontDataFromXml(const std::string& xml, int id, bool scanViaInspector) {
    if (!scanViaInspector) {
        // Without the flag the text is not even parsed; the name, sheet size and letters keep
        // their earlier values.
        m_XmlDocument.reset();
        return;
    }
    try {
        LoadXmlDataFile(xml);
        const platform::XmlNode details = DetailsOf(*m_XmlDocument);
        const std::vector<platform::XmlAttribute> size = details.Attributes();
        if (size.size() < 2) throw std::runtime_error("the font library's details element gives no sheet size");
        m_Data.m_SheetWidth = platform::ParseInt(size[0].value);
        m_Data.m_SheetHeight = platform::ParseInt(size[1].value);

        // This is the same child list that FontCount measures, so for one text the valid ids run
        // from 0 to FontCount() - 1.
        const std::vector<platform::XmlNode> fonts = details.ChildNodes();
        if (id < 0 || static_cast<std::size_t>(id) >= fonts.size())
            throw std::runtime_error("the font library has no font " + std::to_string(id));
        const platform::XmlNode font = fonts[static_cast<std::size_t>(id)];
        // Set before the letters are read, because the error for a letter without a character
        // quotes it.
        m_FontName = font.Attribute("font") + "_" + font.Attribute("size") + "_" + font.Attribute("style");

        // 1/W and 1/H in single precision, the products in double precision.
        const float invW = 1.0f / static_cast<float>(m_Data.m_SheetWidth);
        const float invH = 1.0f / static_cast<float>(m_Data.m_SheetHeight);
        // A throw before this point leaves the previous letters in place; a throw inside the loop
        // leaves those read so far.
        m_LetterData.clear();
        for (const platform::XmlNode& element : font.Children()) {
            auto letter = std::make_shared<Letter>();
            const std::string ascii = element.Attribute("ascii");
            if (ascii.empty())
                throw std::runtime_error("a letter of font \"" + m_FontName + "\" has no \"ascii\" character");
            letter->m_Code = TextUnits::FirstUnit(ascii);
            letter->m_ActualArea = Util::Parse4(element.Attribute("actualArea"));
            letter->m_LetterArea = Util::Parse4(element.Attribute("letterArea"));
            letter->m_Offset = Util::Parse4(element.Attribute("positionalOffsets"));
            letter->m_PreviousOverlap = platform::ParseDouble(element.Attribute("previousOverlap"));
            letter->m_OverlapWidth = platform::ParseDouble(element.Attribute("overlapWidth"));
            // A reference into the letter itself, so m_ActualArea must be filled before the
            // coordinates are worked out.
            const platform::Vector4& a = letter->m_ActualArea;
            // On a 512 by 256 sheet, the area 64,32,16,24 gives left 0.125, right 80/512 =
            // 0.15625, top 1 - 32/256 = 0.875 and bottom 1 - 56/256 = 0.78125.
            letter->m_Left = static_cast<double>(a.x) * static_cast<double>(invW);
            letter->m_Right = static_cast<double>(a.x + a.z) * static_cast<double>(invW);
            letter->m_Top = 1.0 - static_cast<double>(a.y) * static_cast<double>(invH);
            letter->m_Bottom = 1.0 - static_cast<double>(a.y + a.w) * static_cast<double>(invH);
            m_LetterData.push_back(std::move(letter));
        }
    } catch (const std::exception&) {
        // Drops the document on failure too, then passes the original exception on to the caller.
        m_XmlDocument.reset();
        throw;
    }
    m_XmlDocument.reset();
}

std::shared_ptr<CBaseFontLibraryData::Letter> CBaseFontLibraryData::FindLetter(int code) const {
    // Searches in file order, so the first of two letters with the same code wins; null entries
    // are skipped.
    for (const std::shared_ptr<Letter>& letter : m_LetterData)
        if (letter && letter->m_Code == code) return letter;
    return nullptr;
}

} // namespace marlint::UI

void RegisterFontLibraryTypes(platform::TypeRegistry& reg) {
    using marlint::UI::CBaseFontLibraryData;
    using Data = CBaseFontLibraryData::CharacterData;
    using Letter = CBaseFontLibraryData::Letter;
    reg.record<Data>("marlint.UI.CBaseFontLibraryData.CharacterData")
        .field("m_UsableCharacters", &Data::m_UsableCharacters)
        .field("m_SheetWidth", &Data::m_SheetWidth)
        .field("m_SheetHeight", &Data::m_SheetHeight)
        .field("m_Amount", &Data::m_Amount);
    reg.record<Letter>("marlint.UI.CBaseFontLibraryData.Letter")
        .field("m_Code", &Letter::m_Code)
        .field("m_Offset", &Letter::m_Offset)
        .field("m_ActualArea", &Letter::m_ActualArea)
        .field("m_LetterArea", &Letter::m_LetterArea)
        .field("m_Scale", &Letter::m_Scale)
        .field("m_Top", &Letter::m_Top)
        .field("m_Bottom", &Letter::m_Bottom)
        .field("m_Left", &Letter::m_Left)
        .field("m_Right", &Letter::m_Right)
        .field("m_PreviousOverlap", &Letter::m_PreviousOverlap)
        .field("m_OverlapWidth", &Letter::m_OverlapWidth);
    // The parsed document is not registered, as it is only a working copy that a finished load has
    // already dropped.
    reg.record<CBaseFontLibraryData>("marlint.UI.CBaseFontLibraryData")
        .field("m_FontName", &CBaseFontLibraryData::m_FontName)
        .field("m_Data", &CBaseFontLibraryData::m_Data)
        .field("m_LetterData", &CBaseFontLibraryData::m_LetterData);
}
